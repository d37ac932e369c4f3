/*
 * Tests saving the result report to a file and copying it to the clipboard through the main
 * window. Each test drives the window through MainWindowFixture: it queues a file name with
 * Answer, triggers an action by its object name, then checks the written file, the clipboard, or
 * the file requests and messages the fixture's dialogs recorded.
 */
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "MainWindowFixture.h"
#include "mainwindow/ResultBox.h"
#include "platform/NumberText.h"

namespace {

class ResultExportTest : public MainWindowFixture {
protected:
    // The answer is queued before the trigger because the action asks for the file name while it
    // runs; a trigger with nothing queued counts as a cancelled dialog.
    void SaveResult(const std::string& path) {
        Answer(path);
        Action("saveResultAction")->trigger();
    }
};

TEST_F(ResultExportTest, SavesTheReportInCodePage1250WithCrLf) {
    SetPoints({{"0", "1"}, {"1", "2"}, {"2", "2"}, {"3", "4"}});
    Compute();
    // The old file is longer than the report, so an exact match shows the whole file is replaced,
    // with no leftover tail.
    const std::string path = dir.Write("result.txt", "an older, longer file that is replaced");
    SaveResult(path);
    // Each line ends in CR LF, and the one non-ASCII character is written as its single code page
    // 1250 byte.
    EXPECT_EQ(TempDir::Read(path), Decimal("Q[1](x) = \r\n"
                                           "(0.9) * x^1\r\n"
                                           "(0.9) * x^0\r\n"
                                           "Max odchy\xB3ka wynosi : 0.7\r\n"
                                           "Min odchy\xB3ka wynosi : -0.1\r\n"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ResultExportTest, BeforeAnyComputationTheFileIsEmpty) {
    const std::string path = dir.Write("result.txt", "old");
    SaveResult(path);
    // With no computation the result box is empty, so the old contents are truncated to nothing.
    EXPECT_EQ(TempDir::Read(path), "");
    EXPECT_TRUE(dialogs.messages.empty());
}

// With a name remembered from an earlier save, a cancelled one writes nothing.
TEST_F(ResultExportTest, ACancelledSaveWritesNothing) {
    ResultBox()->setPlainText("Q[1](x) = ");
    const std::string kept = dir.File("kept.txt");
    SaveResult(kept);
    dir.Write("kept.txt", "kept");
    // This dialog is offered the remembered name, so only the missing answer stops the write.
    Action("saveResultAction")->trigger();  // no answer queued: cancelled
    EXPECT_EQ(TempDir::Read(kept), "kept");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ResultExportTest, CopyPutsTheWholeReportOnTheClipboardAndSelectsIt) {
    ResultBox()->setPlainText(QStringLiteral("Q[1](x) = \n(2) * x^1\n(1) * x^0\nMax odchyłka wynosi : 0"));
    QTextCursor cursor = ResultBox()->textCursor();
    // A part of the text is selected first, so the test shows that copying selects the whole
    // report anyway.
    cursor.setPosition(3);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    ResultBox()->setTextCursor(cursor);

    Action("copyResultAction")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ResultBox()->toPlainText());
    const QTextCursor selection = ResultBox()->textCursor();
    EXPECT_EQ(selection.selectionStart(), 0);
    // characterCount includes the document's final paragraph separator, so one less is the end of
    // the plain text.
    EXPECT_EQ(selection.selectionEnd(), ResultBox()->document()->characterCount() - 1);
    EXPECT_EQ(ResultBox()->toPlainText(), QStringLiteral("Q[1](x) = \n(2) * x^1\n(1) * x^0\nMax odchyłka wynosi : 0"));
}

TEST_F(ResultExportTest, CopyAddsTheWarningAsTheLastLine) {
    // Calendar years at degree 3: the normal equations lose every digit.
    SetPoints(CalendarYears());
    Bar("degreeBar")->SetPosition(3);
    Compute();
    dopas::ResultBox* box = Box();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->WarningShown());
    Action("copyResultAction")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ResultBox()->toPlainText() + QLatin1Char('\n') + box->Warning());
}

TEST_F(ResultExportTest, BothSavesOfferTheNameLastChosenInEither) {
    const std::string data = dir.File("data.txt");
    Answer(data);
    Action("savePointsAction")->trigger();
    Action("saveResultAction")->trigger();  // cancelled
    const std::string result = dir.File("result.txt");
    SaveResult(result);
    Action("savePointsAction")->trigger();  // cancelled

    // The four requests are points saved, result cancelled, result saved, points cancelled;
    // entries 1 and 3 show the name chosen by the other action.
    ASSERT_EQ(dialogs.fileRequests.size(), 4u);
    EXPECT_EQ(dialogs.fileRequests[1].request.initialFile.toStdString(), data);
    EXPECT_EQ(dialogs.fileRequests[3].request.initialFile.toStdString(), result);
    for (const auto& request : dialogs.fileRequests) {
        EXPECT_TRUE(request.save);
        EXPECT_EQ(request.request.filter, "Pliki tekstowe (*.txt);;Wszystkie pliki (*.*)");
        EXPECT_EQ(request.request.defaultSuffix, "txt");
    }
}

}  // namespace
