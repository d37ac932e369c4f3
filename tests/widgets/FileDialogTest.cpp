#include "widgets/FileDialog.h"

#include <gtest/gtest.h>

#include "config/Settings.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

namespace {

using dopas::FileDialog;
using dopas::FolderMemory;

// A dialog that offers no name of its own starts in the folder of the file
// last chosen in any dialog sharing its memory; one that offers a name
// offers it as before.
TEST(FileDialogTest, ADialogWithoutANameStartsInTheFolderLastUsed) {
    TestApplication();
    ScriptedDialogs dialogs;
    FolderMemory folders;
    FileDialog open(FileDialog::Kind::Open, QStringLiteral("*.txt"), QStringLiteral("txt"), folders);
    FileDialog save(FileDialog::Kind::Save, QStringLiteral("*.txt"), QStringLiteral("txt"), folders);

    dialogs.fileAnswers.push_back(QStringLiteral("/data/pomiary/a.txt"));
    ASSERT_TRUE(open.Execute(nullptr));
    dialogs.fileAnswers.push_back(std::nullopt);
    EXPECT_FALSE(save.Execute(nullptr));
    EXPECT_EQ(dialogs.fileRequests[1].request.folder, QStringLiteral("/data/pomiary"));
    EXPECT_TRUE(dialogs.fileRequests[1].request.initialFile.isEmpty());

    dialogs.fileAnswers.push_back(QStringLiteral("/wyniki/b.txt"));
    ASSERT_TRUE(save.Execute(nullptr));
    dialogs.fileAnswers.push_back(std::nullopt);
    open.Execute(nullptr);
    EXPECT_EQ(dialogs.fileRequests[3].request.initialFile, QStringLiteral("/data/pomiary/a.txt"));
    EXPECT_TRUE(dialogs.fileRequests[3].request.folder.isEmpty());
    FileDialog fresh(FileDialog::Kind::Open, QStringLiteral("*.txt"), QString(), folders);
    fresh.Execute(nullptr);
    EXPECT_EQ(dialogs.fileRequests[4].request.folder, QStringLiteral("/wyniki"));
    // Another memory knows nothing of it.
    FolderMemory other;
    FileDialog(FileDialog::Kind::Open, QString(), QString(), other).Execute(nullptr);
    EXPECT_TRUE(dialogs.fileRequests[5].request.folder.isEmpty());
}

// Kept in the user's settings, the folder reaches the next run; a settings
// file that cannot be written keeps it for the run only.
TEST(FileDialogTest, TheFolderIsKeptInTheUsersSettings) {
    TestApplication();
    ScriptedDialogs dialogs;
    TempDir dir;
    const QString folder = QStringLiteral("/dane/ćwiczenia 1");
    {
        dopas::config::Settings settings(dir.File(""));
        FolderMemory memory(settings);
        dialogs.fileAnswers.push_back(folder + QStringLiteral("/punkty.txt"));
        FileDialog(FileDialog::Kind::Open, QString(), QString(), memory).Execute(nullptr);
    }
    EXPECT_EQ(TempDir::Read(dir.File("dopas.ini")), "[Foldery]\r\nOstatni=/dane/%C4%87wiczenia%201\r\n");
    dopas::config::Settings nextRun(dir.File(""));
    FolderMemory memory(nextRun);
    FileDialog(FileDialog::Kind::Save, QString(), QString(), memory).Execute(nullptr);
    EXPECT_EQ(dialogs.fileRequests.back().request.folder, folder);

    dopas::config::Settings broken(dir.Write("blocker", "x"));
    FolderMemory brokenMemory(broken);
    dialogs.fileAnswers.push_back(QStringLiteral("/inny/plik.txt"));
    FileDialog(FileDialog::Kind::Open, QString(), QString(), brokenMemory).Execute(nullptr);
    FileDialog(FileDialog::Kind::Open, QString(), QString(), brokenMemory).Execute(nullptr);
    EXPECT_EQ(dialogs.fileRequests.back().request.folder, QStringLiteral("/inny"));
}

}  // namespace
