/*
 * Builds the message shown when the platform refuses a save: a Polish reason chosen by the kind of
 * refusal is wrapped in the platform's "Cannot create file" error for the refused path, then
 * formatted by ErrorReportText.
 */
#include "widgets/SaveRefusal.h"

#include <cstring>

#include "platform/SaveJournal.h"

namespace dopas {

QString SaveRefusalText(const ESaveRefused& refusal) {
    const QString inPlace = QStringLiteral("Nie można bezpiecznie zapisać pliku w miejscu: ");
    const QString folder = QString::fromStdString(refusal.Folder());
    QString reason;
    switch (refusal.Reason()) {
        case ESaveRefused::Why::CopyFolderUnusable:
            // The system's own description of the failing error number follows the folder name.
            reason = inPlace + QStringLiteral("nie da się odłożyć jego poprzedniej treści do folderu \"%1\" (%2)")
                                   .arg(folder, QString::fromUtf8(std::strerror(refusal.SystemError())));
            break;
        case ESaveRefused::Why::CopyFolderNotPrivate:
            reason = inPlace + QStringLiteral("folder \"%1\", do którego program odkłada poprzednią treść pliku, "
                                              "nie jest własnym folderem użytkownika z prawami 0700 (jest "
                                              "dowiązaniem, należy do kogoś innego albo mają do niego dostęp inni)")
                                   .arg(folder);
            break;
        case ESaveRefused::Why::TooLargeInPlace:
            // Shifting right by 20 turns bytes into whole MiB, so a ceiling of 67108864 bytes
            // would read 64.
            reason = inPlace + QStringLiteral("plik albo jego nowa treść ma ponad %1 MiB").arg(kInPlaceCeiling >> 20);
            break;
        // Busy gets no "cannot save in place" prefix, since it concerns another writer rather than
        // the copy folder.
        case ESaveRefused::Why::Busy:
            reason = QStringLiteral("Ten plik zapisuje właśnie inny program albo inne okno tego programu; "
                                    "spróbuj ponownie za chwilę");
            break;
    }
    // The Polish text passes through toStdString and back through fromStdString as UTF-8.
    return QString::fromStdString(
        ErrorReportText(std::string(EFCreateError(refusal.Path(), reason.toStdString()).what())));
}

}  // namespace dopas
