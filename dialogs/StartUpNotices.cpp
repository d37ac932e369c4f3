#include "dialogs/StartUpNotices.h"

namespace dopas {

namespace {

QString Quoted(const std::string& path) { return QStringLiteral("\"%1\"").arg(QString::fromStdString(path)); }

// Why a library file is not used, after "ale program jej nie użyje: ".
QString RefusalText(const PassedOverLibrary& library) {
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

}  // namespace

QString LibraryNotUsedText(const QString& library, const PassedOverLibrary& passedOver) {
    return QStringLiteral("Znaleziono bibliotekę '%1' w pliku %2, ale program jej nie użyje: %3.")
        .arg(library, Quoted(passedOver.path), RefusalText(passedOver));
}

}  // namespace dopas
