#include "dialogs/StartUpNotices.h"

#include <gtest/gtest.h>

namespace {

// A version library that was found but is not used is named with the
// reason, never reported as missing.
TEST(StartUpNotices, ALibraryFoundButNotUsedIsNamedWithTheReason) {
    dopas::PassedOverLibrary library;
    library.path = "/opt/maker/kestro.dll";
    const struct {
        dopas::LibraryRefusal why;
        const char* loadError;
        QString reason;
    } cases[] = {
        {dopas::LibraryRefusal::FileWritable, "", QStringLiteral("inni użytkownicy mogą ten plik zmienić")},
        {dopas::LibraryRefusal::FolderWritable, "",
         QStringLiteral("inni użytkownicy mogą zmieniać zawartość folderu, w którym leży")},
        {dopas::LibraryRefusal::FileOwner, "",
         QStringLiteral("plik należy do innego użytkownika niż administrator (root) i uruchamiający program")},
        {dopas::LibraryRefusal::FolderOwner, "",
         QStringLiteral("folder, w którym leży, należy do innego użytkownika niż administrator (root) i "
                        "uruchamiający program")},
        {dopas::LibraryRefusal::NotOrdinaryFile, "", QStringLiteral("to nie jest zwykły plik")},
        {dopas::LibraryRefusal::LoadFailed, "invalid ELF header",
         QStringLiteral("system nie może jej wczytać (invalid ELF header)")},
    };
    for (const auto& c : cases) {
        library.why = c.why;
        library.loadError = c.loadError;
        EXPECT_EQ(dopas::LibraryNotUsedText(QStringLiteral("kestro.dll"), library),
                  QStringLiteral("Znaleziono bibliotekę 'kestro.dll' w pliku \"/opt/maker/kestro.dll\", ale program "
                                 "jej nie użyje: ") +
                      c.reason + QStringLiteral("."));
    }
}

}  // namespace
