#pragma once
// The windows' file dialogs, over the dialog seam: each remembers the name
// last chosen in it and offers it again; one that has no name to offer
// starts in the folder of the file last chosen in any of them. That folder
// is one FolderMemory, shared by the windows' dialogs: kept in the user's
// settings between runs, or for the run only.

#include <QString>

class QWidget;

namespace dopas {

namespace config {
class Settings;
}

class FolderMemory {
public:
    // Keeps the folder for the run only.
    FolderMemory() = default;
    // Keeps it in the user's settings, in a section of its own. A folder
    // that cannot be written there is kept for the run only; the settings
    // window reports a settings file that cannot be written.
    explicit FolderMemory(config::Settings& settings) : settings_(&settings) {}

    QString LastFolder() const;
    void Remember(const QString& folder);

private:
    config::Settings* settings_ = nullptr;
    QString unsaved_;  // the folder of this run, when the settings do not hold it
};

class FileDialog {
public:
    enum class Kind { Open, Save };
    FileDialog(Kind kind, QString filter, QString defaultSuffix, FolderMemory& folders);
    // Runs the dialog through the seam; true when the user chose a file,
    // whose full path is then FileName().
    bool Execute(QWidget* owner);
    const QString& FileName() const { return fileName_; }

private:
    Kind kind_;
    QString filter_;
    QString defaultSuffix_;
    FolderMemory& folders_;
    QString fileName_;
};

}  // namespace dopas
