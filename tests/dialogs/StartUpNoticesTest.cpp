#include "dialogs/StartUpNotices.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>

#include <filesystem>
#include <string>

#include "platform/FileHandle.h"
#include "platform/SaveJournal.h"
#include "support/KilledRewrite.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

namespace {

namespace fs = std::filesystem;
using dopas::MsgIcon;
using dopas::MsgResult;

std::string NumberedLines(const char* word, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += word + std::to_string(i) + "\r\n";
    return text;
}

// Runs the window's start-up notice of saves cut short on a journal of the
// test's own, made by real saves killed while rewriting a file in place.
class StartUpNoticesTest : public ::testing::Test {
protected:
    void SetUp() override { TestApplication(); }

    // A rewrite of the file cut short, the file then holding `left`; the
    // journal's view of it.
    dopas::InterruptedSave Cut(const std::string& left) {
        for (const std::string& record : dopas::test::JournalRecords()) fs::remove(record);
        EXPECT_TRUE(dopas::test::KilledRewrite(path_, dir_.File("second-name.txt"), previous_, replacement_));
        dopas::test::WriteInPlace(path_, left);
        const auto saves = dopas::SaveJournal().InterruptedSaves();
        EXPECT_EQ(saves.size(), 1u);
        return saves.empty() ? dopas::InterruptedSave{} : saves.front();
    }

    // The first sentence of every notice.
    static QString Opening(const dopas::InterruptedSave& save) {
        return QStringLiteral("Zapis pliku \"%1\", rozpoczęty %2, został przerwany (program zakończył się w trakcie "
                              "zapisu).")
            .arg(QString::fromStdString(save.target),
                 QDateTime::fromSecsSinceEpoch(save.savedAt).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    }
    static QString Kept(const dopas::InterruptedSave& save) {
        return QStringLiteral("opia jego poprzedniej treści zostanie zachowana przez 30 dni w pliku \"%1\".")
            .arg(QString::fromStdString(save.keptCopy));
    }

    // Offers, and checks that a second start has nothing more to say.
    void Offer() {
        dopas::OfferInterruptedSaves(nullptr);
        const auto told = dialogs_.messages.size();
        dopas::OfferInterruptedSaves(nullptr);
        EXPECT_EQ(dialogs_.messages.size(), told);
        EXPECT_TRUE(dopas::test::JournalRecords().empty());
    }

    TempDir dir_;
    TempDir state_;
    const ScopedEnv stateHome_{"XDG_STATE_HOME", state_.Path().c_str()};
    ScriptedDialogs dialogs_;
    const std::string path_ = dir_.File("data.txt");
    const std::string previous_ = NumberedLines("old ", 100000);
    const std::string replacement_ = NumberedLines("NEW ", 400000);
    const std::string torn_ = replacement_.substr(0, 5000) + previous_.substr(5000);
};

// A file still as the cut left it: the user is asked, and only "Tak" puts
// the previous contents back; "Nie" (also Escape) keeps the file as it is
// and the previous contents in the copy the question names.
TEST_F(StartUpNoticesTest, ATornFileGetsItsPreviousContentsBackOnlyOnTheUsersWord) {
    for (const MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
        SCOPED_TRACE(answer == MsgResult::Yes ? "Tak" : "Nie");
        const dopas::InterruptedSave save = Cut(torn_);
        ASSERT_EQ(save.state, dopas::InterruptedSave::State::Torn);
        dialogs_.messages.clear();
        dialogs_.messageAnswers = {answer};
        Offer();
        ASSERT_EQ(dialogs_.messages.size(), 1u);
        const auto& question = dialogs_.messages[0];
        EXPECT_EQ(question.text, Opening(save) +
                                     QStringLiteral("\n\nPlik zawiera początek nowej treści, a dalej resztę "
                                                    "poprzedniej. Przywrócić jego poprzednią treść?\n\n"
                                                    "Tak – plik odzyska treść sprzed zapisu.\n"
                                                    "Nie – plik zostanie taki, jaki jest, a k") +
                                     Kept(save));
        EXPECT_EQ(question.caption, QStringLiteral("Przerwany zapis"));
        EXPECT_EQ(question.icon, MsgIcon::Question);
        EXPECT_EQ(question.buttons, dopas::MsgButtons::YesNo);
        if (answer == MsgResult::Yes) {
            EXPECT_EQ(TempDir::Read(path_), previous_);
            EXPECT_FALSE(fs::exists(save.keptCopy));
        } else {
            EXPECT_EQ(TempDir::Read(path_), torn_);
            EXPECT_EQ(TempDir::Read(save.keptCopy), previous_);
        }
    }
}

// A file that is no longer as the cut left it is never written: the user is
// told why and where the previous contents are kept. A file whose save (or
// restore) is under way when the user says "Tak" is left alone the same
// way. A file holding its whole previous or new contents needs no word.
TEST_F(StartUpNoticesTest, AFileNotAsTheCutLeftItIsLeftAloneAndTheUserToldWhereTheCopyIs) {
    const struct Case {
        const char* what;
        std::string left;
        std::function<void()> since;
        QString told;  // after the opening, before where the copy is; empty: nothing
        MsgIcon icon;
    } cases[] = {
        {"repaired since", torn_, [&] { dopas::test::WriteInPlace(path_, "repaired by hand"); },
         QStringLiteral(" Program go nie zmienia, bo zmienił się od tamtej pory."), MsgIcon::Information},
        {"renamed away", torn_, [&] { fs::rename(path_, dir_.File("moved.txt")); },
         QStringLiteral(" Program go nie zmienia, bo nie ma go już pod tą ścieżką (przeniesiony, usunięty albo na "
                        "nośniku, którego teraz nie ma)."),
         MsgIcon::Information},
        {"complete", replacement_, {}, QString(), MsgIcon::None},
        {"never touched", previous_, {}, QString(), MsgIcon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir_.File("moved.txt"));
        Cut(c.left);
        if (c.since) c.since();
        const dopas::InterruptedSave save = dopas::SaveJournal().InterruptedSaves().at(0);
        const std::string stands = TempDir::Read(fs::exists(path_) ? path_ : dir_.File("moved.txt"));
        dialogs_.messages.clear();
        Offer();
        EXPECT_EQ(TempDir::Read(fs::exists(path_) ? path_ : dir_.File("moved.txt")), stands);
        if (c.told.isEmpty()) {
            EXPECT_TRUE(dialogs_.messages.empty());
            EXPECT_FALSE(fs::exists(save.keptCopy));
            continue;
        }
        ASSERT_EQ(dialogs_.messages.size(), 1u);
        EXPECT_EQ(dialogs_.messages[0].text, Opening(save) + c.told + QStringLiteral("\n\nK") + Kept(save));
        EXPECT_EQ(dialogs_.messages[0].icon, c.icon);
        EXPECT_EQ(dialogs_.messages[0].buttons, dopas::MsgButtons::Ok);
        EXPECT_EQ(TempDir::Read(save.keptCopy), previous_);
    }

    SCOPED_TRACE("held by a save when the user says Tak");
    const dopas::InterruptedSave save = Cut(torn_);
    const dopas::FileHandle held(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(held.Get(), LOCK_EX), 0);
    dialogs_.messages.clear();
    dialogs_.messageAnswers = {MsgResult::Yes};
    Offer();
    ASSERT_EQ(dialogs_.messages.size(), 2u);
    EXPECT_EQ(dialogs_.messages[1].text,
              QStringLiteral("Nie udało się przywrócić poprzedniej treści pliku \"%1\": plik zapisuje właśnie inny "
                             "program.\n\nK")
                      .arg(QString::fromStdString(path_)) +
                  Kept(save));
    EXPECT_EQ(dialogs_.messages[1].icon, MsgIcon::Warning);
    EXPECT_EQ(TempDir::Read(path_), torn_);
    EXPECT_EQ(TempDir::Read(save.keptCopy), previous_);
}

// A version library that was found but is not used is named with the
// reason, never reported as missing.
TEST_F(StartUpNoticesTest, ALibraryFoundButNotUsedIsNamedWithTheReason) {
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
