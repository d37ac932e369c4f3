/*
 * Tests the main window's result-report commands through MainWindowFixture: saving the result
 * box's text to a file picked in a scripted dialog, copying it to the clipboard, and the file name
 * the two save commands share. Each save queues a path with Answer before triggering its action,
 * and a trigger with nothing queued acts as a cancelled dialog. Messages the window shows are
 * gathered in dialogs.messages and file dialogs in dialogs.fileRequests, so each test checks both
 * what was written and what the user was told.
 */
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "MainWindowFixture.h"

namespace {

class ResultExportTest : public MainWindowFixture {
protected:
    // The path is queued before the trigger, so the save dialog the action opens takes it as the
    // chosen file.
    void SaveResult(const std::string& path) {
        Answer(path);
        form->Zapiszwynikdopliku1->trigger();
    }
};

TEST_F(ResultExportTest, SavesTheReportInCodePage1250WithCrLf) {
    SetPoints({{"0", "1"}, {"1", "2"}, {"2", "2"}, {"3", "4"}});
    form->Button1Click();
    // The target already holds longer text, so an exact match after the save shows the file is
    // truncated and not overwritten in place.
    const std::string path = dir.Write("result.txt", "an older, longer file that is replaced");
    SaveResult(path);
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
    // With no computation the result box is empty, so the old file is cut to nothing and no
    // message appears.
    EXPECT_EQ(TempDir::Read(path), "");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ResultExportTest, UnwritablePathIsReportedAndCancelWritesNothing) {
    form->Memo1->setPlainText("Q[1](x) = ");
    // A path under a regular file cannot be created, which drives the save into its error message.
    const std::string path = dir.Write("plain-file", "x") + "/result.txt";
    SaveResult(path);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // Only the start of the text, with the path in quotes, is checked; the rest is left open.
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QString::fromStdString("Cannot create file \"" + path + "\". ")));
    EXPECT_EQ(dialogs.messages[0].icon, dopas::MsgIcon::Error);

    const std::string kept = dir.Write("kept.txt", "kept");
    // The dialog is given kept.txt as its name, so a cancel that still wrote to that name would
    // change its contents.
    form->SaveDialog1.SetFileName(QString::fromStdString(kept));
    form->Zapiszwynikdopliku1->trigger();  // no answer queued: cancelled
    EXPECT_EQ(TempDir::Read(kept), "kept");
}

TEST_F(ResultExportTest, CopyPutsTheWholeReportOnTheClipboardAndSelectsIt) {
    form->Memo1->setPlainText(QStringLiteral("Q[1](x) = \n(2) * x^1\n(1) * x^0\nMax odchyłka wynosi : 0"));
    QTextCursor cursor = form->Memo1->textCursor();
    // Characters 3 to 7 are selected first, so the test shows that Copy replaces a partial
    // selection with one over the whole text.
    cursor.setPosition(3);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    form->Memo1->setTextCursor(cursor);

    form->Doschowka1->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), form->Memo1->toPlainText());
    const QTextCursor selection = form->Memo1->textCursor();
    EXPECT_EQ(selection.selectionStart(), 0);
    // characterCount includes the document's closing paragraph separator, hence the minus one for
    // the end of the text.
    EXPECT_EQ(selection.selectionEnd(), form->Memo1->document()->characterCount() - 1);
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("Q[1](x) = \n(2) * x^1\n(1) * x^0\nMax odchyłka wynosi : 0"));
}

TEST_F(ResultExportTest, BothSavesOfferTheNameLastChosenInEither) {
    const std::string data = dir.File("data.txt");
    Answer(data);
    form->Zapiszdane1->trigger();
    form->Zapiszwynikdopliku1->trigger();  // cancelled
    const std::string result = dir.File("result.txt");
    SaveResult(result);
    form->Zapiszdane1->trigger();  // cancelled

    // Four dialogs were opened in turn: the second, a result save after the data save, and the
    // fourth, a data save after the result save, each start from the name chosen last by the other
    // command.
    ASSERT_EQ(dialogs.fileRequests.size(), 4u);
    EXPECT_EQ(dialogs.fileRequests[1].request.initialFile.toStdString(), data);
    EXPECT_EQ(dialogs.fileRequests[3].request.initialFile.toStdString(), result);
    // Every request, from either command, is a save dialog with the same filter and default
    // suffix.
    for (const auto& request : dialogs.fileRequests) {
        EXPECT_TRUE(request.save);
        EXPECT_EQ(request.request.filter, "Pliki tekstowe (*.txt);;Wszystkie pliki (*.*)");
        EXPECT_EQ(request.request.defaultSuffix, "txt");
    }
}

}  // namespace
