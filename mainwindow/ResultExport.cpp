// The result box's menu commands: copy the report to the clipboard, or save
// it to a text file.
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>

#include "widgets/LocalPath.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ResultBox.h"
#include "platform/AtomicWrite.h"
#include "platform/LineReader.h"

namespace dopas {

// Selects the whole report and puts it on the clipboard as plain text, with
// the warning under it, when there is one, as its last line; the text
// stays selected.
void MainWindow::copyResult() {
    resultBox_->selectAll();
    QString text = resultBox_->toPlainText();
    if (resultBox_->WarningShown()) text += QLatin1Char('\n') + resultBox_->Warning();
    QGuiApplication::clipboard()->setText(text);
}

// Asks for a file and writes the whole report into it in code page 1250,
// every line followed by CR LF (an empty box gives an empty file). Throws
// EFCreateError; a previous file then stays whole.
void MainWindow::saveResult() {
    if (!saveDialog_.Execute(this)) return;
    WriteLines(LocalPath(saveDialog_.FileName()), SplitLines(resultBox_->toPlainText().toStdString()));
}

}  // namespace dopas
