#pragma once
// The one seam through which every message box, file dialog and desktop
// link of the program passes. The program uses Qt's dialogs; the tests
// install a scripted seam that records each request and gives the answers
// the test wants, so no test waits on a real modal box.

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class QMessageBox;
class QWidget;

namespace dopas {

namespace config {
class Settings;
}

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, YesNo };
enum class MsgResult { Ok, Yes, No };

struct FileDialogRequest {
    QString filter;         // Qt syntax: "Pliki tekstowe (*.txt);;Wszystkie pliki (*.*)"
    QString defaultSuffix;  // added when the user types a name without extension
    QString initialFile;    // the name last chosen, offered again
    QString folder;         // where the dialog starts when it offers no name: the folder last used
};

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    virtual MsgResult MessageBox(QWidget* owner, const QString& text, const QString& caption,
                                 MsgIcon icon, MsgButtons buttons) = 0;
    // The chosen file's full path, or nothing when the user cancelled.
    virtual std::optional<QString> OpenFileName(QWidget* owner, const FileDialogRequest& request) = 0;
    // As OpenFileName; an existing file is accepted without a question.
    virtual std::optional<QString> SaveFileName(QWidget* owner, const FileDialogRequest& request) = 0;
    // Hands a link (mailto:, https:) to the desktop's handler.
    virtual void OpenUrl(const QUrl& url) = 0;
};

// The message box Qt's seam shows for a request: caption, text, icon and
// buttons ("Tak" and "Nie" for a question).
std::unique_ptr<QMessageBox> NewMessageBox(QWidget* owner, const QString& text, const QString& caption,
                                           MsgIcon icon, MsgButtons buttons);

// The seam in force: Qt's own unless a test installed another.
DialogSeam& Dialogs();
// Installs `seam` (not owned); nullptr restores Qt's.
void SetDialogs(DialogSeam* seam);

// The folder of the file last chosen in any file dialog, where a dialog
// that offers no name of its own starts. Without a memory installed it is
// kept for the run only.
class FolderMemory {
public:
    virtual ~FolderMemory();  // uninstalls itself
    virtual QString LastFolder() = 0;
    virtual void Remember(const QString& folder) = 0;
};
// Installs `memory` (not owned); nullptr keeps the folder for the run only.
void SetFolderMemory(FolderMemory* memory);

// The memory the program installs: the folder kept in the user's settings,
// in a section of its own. A folder that cannot be written there is kept
// for the run only; the settings window reports a settings file that cannot
// be written.
class SettingsFolderMemory : public FolderMemory {
public:
    explicit SettingsFolderMemory(config::Settings& settings) : settings_(settings) {}
    QString LastFolder() override;
    void Remember(const QString& folder) override;

private:
    config::Settings& settings_;
    QString unsaved_;
};

// A file dialog that remembers the name last chosen, as each of the
// windows' open and save dialogs does, and otherwise starts in the folder
// last used (FolderMemory).
class FileDialog {
public:
    enum class Kind { Open, Save };
    FileDialog(Kind kind, QString filter, QString defaultSuffix);
    // Runs the dialog through the seam; true when the user chose a file,
    // whose full path is then FileName().
    bool Execute(QWidget* owner);
    const QString& FileName() const { return fileName_; }

private:
    Kind kind_;
    QString filter_;
    QString defaultSuffix_;
    QString fileName_;
};

}  // namespace dopas
