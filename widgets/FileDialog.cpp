/*
 * FolderMemory keeps the last folder either in the settings or, failing that, in memory for the
 * run. Each FileDialog offers its last chosen name, or else the shared folder. After a choice it
 * records the chosen folder.
 */
#include "widgets/FileDialog.h"

#include <QFile>
#include <QFileInfo>
#include <exception>

#include "config/Settings.h"
#include "widgets/Dialogs.h"
#include "widgets/LocalPath.h"

namespace dopas {

QString FolderMemory::LastFolder() const {
    // unsaved_ takes precedence, so a folder whose write failed still wins for this run.
    if (!unsaved_.isEmpty() || !settings_) return unsaved_;
    return QFile::decodeName(QByteArray::fromStdString(settings_->ReadLastFolder()));
}

void FolderMemory::Remember(const QString& folder) {
    // An unchanged folder causes no settings write.
    if (folder == LastFolder()) return;
    if (!settings_) {
        unsaved_ = folder;
        return;
    }
    try {
        settings_->WriteLastFolder(LocalPath(folder));
        // Cleared so that later reads come from the settings again.
        unsaved_.clear();
    } catch (const std::exception&) {
        unsaved_ = folder;  // kept for this run
    }
}

FileDialog::FileDialog(Kind kind, QString filter, QString defaultSuffix, FolderMemory& folders)
    : kind_(kind), filter_(std::move(filter)), defaultSuffix_(std::move(defaultSuffix)), folders_(folders) {}

bool FileDialog::Execute(QWidget* owner) {
    const FileDialogRequest request{filter_, defaultSuffix_, fileName_,
                                    fileName_.isEmpty() ? folders_.LastFolder() : QString()};
    const std::optional<QString> chosen = kind_ == Kind::Open ? Dialogs().OpenFileName(owner, request)
                                                              : Dialogs().SaveFileName(owner, request);
    if (!chosen) return false;
    fileName_ = *chosen;
    // Choosing /home/u/dane/a.txt remembers /home/u/dane.
    folders_.Remember(QFileInfo(fileName_).absolutePath());
    return true;
}

}  // namespace dopas
