/*
 * Writes the start-up notices: the text telling why a found library is not used, and the handling
 * of saves that the journal recorded as cut short. OfferInterruptedSaves walks every journal
 * entry. A Whole entry is forgotten silently. A Torn one asks whether to restore the previous
 * contents, and keeps them as a separate copy when the user declines or the restore fails. Every
 * other state keeps the copy and says why the file is left alone. Expired copies are removed only
 * after all entries are handled.
 */
#include "dialogs/StartUpNotices.h"

#include <QDateTime>
#include <cerrno>
#include <cstring>

#include "platform/SaveJournal.h"
#include "widgets/Dialogs.h"

namespace dopas {

namespace {

// Paths are wrapped in double quotes, so a path with spaces reads as one item in the sentence.
QString Quoted(const std::string& path) { return QStringLiteral("\"%1\"").arg(QString::fromStdString(path)); }

// Turns an errno value into the C library's text for it.
QString SystemText(int error) { return QString::fromUtf8(std::strerror(error)); }

// Why a library file is not used, after "ale program jej nie użyje: ".
QString RefusalText(const PassedOverLibrary& library) {
    // None and Missing give an empty text, since neither is a refusal to phrase.
    switch (library.why) {
        case LibraryRefusal::NotOrdinaryFile: return QStringLiteral("to nie jest zwykły plik");
        case LibraryRefusal::FileOwner:
            return QStringLiteral("plik należy do innego użytkownika niż administrator (root) i uruchamiający "
                                  "program");
        case LibraryRefusal::FileWritable: return QStringLiteral("inni użytkownicy mogą ten plik zmienić");
        case LibraryRefusal::FolderOwner:
            return QStringLiteral("folder, w którym leży, należy do innego użytkownika niż administrator (root) i "
                                  "uruchamiający program");
        case LibraryRefusal::FolderWritable:
            return QStringLiteral("inni użytkownicy mogą zmieniać zawartość folderu, w którym leży");
        case LibraryRefusal::LoadFailed:
            return QStringLiteral("system nie może jej wczytać (%1)").arg(QString::fromStdString(library.loadError));
        case LibraryRefusal::None:
        case LibraryRefusal::Missing: break;
    }
    return {};
}

const QString kCaption = QStringLiteral("Przerwany zapis");

// The first sentence of every notice of a save cut short.
QString Opening(const InterruptedSave& save) {
    // savedAt is taken as seconds since the epoch and shown in local time, as day.month.year and
    // hours:minutes:seconds.
    const QString started = QDateTime::fromSecsSinceEpoch(save.savedAt).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    return QStringLiteral("Zapis pliku %1, rozpoczęty %2, został przerwany (program zakończył się w trakcie "
                          "zapisu).")
        .arg(Quoted(save.target), started);
}

// Where the previous contents are kept: "kopia …", or "Kopia …" to begin a
// sentence.
QString KeptText(const InterruptedSave& save, bool opensSentence = false) {
    QString text = QStringLiteral("kopia jego poprzedniej treści zostanie zachowana przez %1 dni w pliku %2.")
                       .arg(kKeptCopyDays)
                       .arg(Quoted(save.keptCopy));
    // Only the first character is raised, so "kopia …" becomes "Kopia …" and the rest stays as it
    // is.
    if (opensSentence) text[0] = text[0].toUpper();
    return text;
}

// Why a file is left alone, after "Program go nie zmienia, bo ".
QString WhyLeftAlone(const InterruptedSave& save) {
    // Torn and Whole are never left alone; OfferInterruptedSaves handles them in their own
    // branches, so they get no reason here.
    switch (save.state) {
        case InterruptedSave::State::Changed: return QStringLiteral("zmienił się od tamtej pory");
        case InterruptedSave::State::Replaced:
            return QStringLiteral("pod tą ścieżką jest teraz inny plik (albo nie da się wykazać, że to ten sam)");
        case InterruptedSave::State::Missing:
            return QStringLiteral("nie ma go już pod tą ścieżką (przeniesiony, usunięty albo na nośniku, którego "
                                  "teraz nie ma)");
        case InterruptedSave::State::Unreadable:
            return QStringLiteral("nie da się go odczytać (%1)").arg(SystemText(save.error));
        case InterruptedSave::State::Torn:
        case InterruptedSave::State::Whole: break;
    }
    return {};
}

// Why a restore the user asked for did not happen.
QString WhyNotRestored(int error) {
    // Two errno values get their own wording; any other error falls back to the system's text.
    if (error == ESTALE) return QStringLiteral("plik zmienił się w międzyczasie");
    if (error == EWOULDBLOCK) return QStringLiteral("plik zapisuje właśnie inny program");
    return SystemText(error);
}

// Keeps the previous contents as a file of their own. `told`: what the user
// is to be told, with `icon`, before where they lie (empty when the
// question said it); when they cannot be kept, the user is told that
// instead.
void Keep(QWidget* owner, const SaveJournal& journal, const InterruptedSave& save, const QString& told,
          MsgIcon icon = MsgIcon::Information) {
    // A nonzero result is the error of KeepCopy. The warning then replaces the usual message and
    // says the copy stays in the journal folder.
    if (const int error = journal.KeepCopy(save)) {
        Dialogs().MessageBox(
            owner,
            (told.isEmpty() ? Opening(save) : told) + QStringLiteral("\n\n") +
                QStringLiteral("Nie udało się odłożyć kopii poprzedniej treści pliku (%1). Zostaje ona w folderze "
                               "%2, a program wróci do niej przy następnym uruchomieniu.")
                    .arg(SystemText(error), Quoted(journal.Folder())),
            kCaption, MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    // An empty `told` means the question already said where the copy will lie, so a successful
    // copy needs no further message.
    if (!told.isEmpty()) {
        Dialogs().MessageBox(owner, told + QStringLiteral("\n\n") + KeptText(save, true), kCaption, icon,
                             MsgButtons::Ok);
    }
}

}  // namespace

QString LibraryNotUsedText(const QString& library, const PassedOverLibrary& passedOver) {
    return QStringLiteral("Znaleziono bibliotekę '%1' w pliku %2, ale program jej nie użyje: %3.")
        .arg(library, Quoted(passedOver.path), RefusalText(passedOver));
}

void OfferInterruptedSaves(QWidget* owner) {
    // One journal serves the whole pass, from listing the entries to removing the expired copies.
    const SaveJournal journal;
    for (const InterruptedSave& save : journal.InterruptedSaves()) {
        switch (save.state) {
            // A Whole entry is dropped from the journal with no message.
            case InterruptedSave::State::Whole: journal.Forget(save); break;
            case InterruptedSave::State::Torn: {
                const QString question =
                    Opening(save) + QStringLiteral("\n\nPlik zawiera początek nowej treści, a dalej resztę "
                                                   "poprzedniej. Przywrócić jego poprzednią treść?\n\n"
                                                   "Tak – plik odzyska treść sprzed zapisu.\n"
                                                   "Nie – plik zostanie taki, jaki jest, a ") +
                    KeptText(save);
                // Any answer but Yes, including a closed box, keeps the file as it is and only
                // puts the previous contents aside.
                if (Dialogs().MessageBox(owner, question, kCaption, MsgIcon::Question, MsgButtons::YesNo) !=
                    MsgResult::Yes) {
                    Keep(owner, journal, save, {});
                } else if (const int error = journal.Restore(save)) {
                    Keep(owner, journal, save,
                         QStringLiteral("Nie udało się przywrócić poprzedniej treści pliku %1: %2.")
                             .arg(Quoted(save.target), WhyNotRestored(error)),
                         MsgIcon::Warning);
                }
                break;
            }
            // Changed, Replaced, Missing and Unreadable entries all keep the copy and explain why
            // the file is not touched.
            default:
                Keep(owner, journal, save,
                     Opening(save) + QStringLiteral(" Program go nie zmienia, bo ") + WhyLeftAlone(save) +
                         QStringLiteral("."));
                break;
        }
    }
    // Runs after every entry is handled, so copies kept during this pass are checked together with
    // the older ones.
    journal.RemoveExpired();
}

}  // namespace dopas
