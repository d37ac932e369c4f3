// Every place where the main window writes a file shows the platform's own
// error when the write fails. The platform's tests pin what it does; this
// table checks that every save site goes through the platform's writer (a
// FIFO refused at once, a previous file kept whole) and shows its error
// unchanged, leaving nothing behind.

#include "MainWindowFixture.h"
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
            CheckFailedSave(dialogs, failure, dir.File("case" + std::to_string(++caseNumber)), "out.txt",
                            [&] { Action(site)->trigger(); });
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(dialogs.messages[0].caption, "Dopasowik");
        }
    }
    EXPECT_EQ(PointCount(), 2);
    EXPECT_EQ(Cell(2, 2), "4");
}

}  // namespace
