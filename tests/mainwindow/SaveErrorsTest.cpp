// Every place where the main window writes a file shows the platform's own
// error when the write fails. What the platform says (and that it refuses a
// FIFO without waiting and keeps a previous file whole) is pinned by the
// platform's tests; here the window must pass it on unchanged, from each
// save site, and leave nothing behind.

#include <filesystem>

#include "MainWindowFixture.h"
#include "platform/Errors.h"
#include "support/SaveFailures.h"

namespace {

using SaveErrorsTest = MainWindowFixture;

TEST_F(SaveErrorsTest, EverySaveSiteShowsThePlatformsError) {
    SetPoints({{"1", "2"}, {"3", "4"}});
    Compute();  // the result box has a report to save
    ASSERT_TRUE(dialogs.messages.empty());

    int caseNumber = 0;
    for (const char* site : {"savePointsAction", "saveResultAction", "exportColumnsAction"}) {
        for (const SaveFailure& failure : SaveFailures()) {
            SCOPED_TRACE(std::string(site) + ": " + failure.what);
            const std::string folder = dir.File("case" + std::to_string(++caseNumber));
            std::filesystem::create_directory(folder);
            const std::string path = failure.makePath(folder, "out.txt");
            const std::vector<std::string> before = EntriesOf(folder);
            const auto typeBefore = std::filesystem::symlink_status(path).type();
            dialogs.messages.clear();

            Answer(path);
            SaveUnder(failure, [&] { Action(site)->trigger(); });

            ASSERT_EQ(dialogs.messages.size(), 1u);
            const ScriptedDialogs::Message& message = dialogs.messages[0];
            EXPECT_EQ(message.text.toStdString(), dopas::ErrorReportText(dopas::EFCreateError(path, failure.reason)));
            EXPECT_EQ(message.icon, dopas::MsgIcon::Error);
            EXPECT_EQ(message.caption, "Dopasowik");
            EXPECT_EQ(EntriesOf(folder), before);
            EXPECT_EQ(std::filesystem::symlink_status(path).type(), typeBefore);
            if (failure.tinySizeLimit) {
                EXPECT_EQ(TempDir::Read(path), "old");
            }
        }
    }
    EXPECT_EQ(PointCount(), 2);
    EXPECT_EQ(Cell(2, 2), "4");
}

}  // namespace
