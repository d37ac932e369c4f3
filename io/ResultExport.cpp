/*
 * Copies the report text to the clipboard, or splits it into lines and writes them to a chosen
 * file.
 */
#include "io/ResultExport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>

#include "app/TForm1.h"
#include "io/LocalPath.h"
#include "platform/TextFile.h"

namespace dopas::io {

void CopyResult(TForm1& form) {
    form.Memo1->selectAll();
    // The whole plain text is copied, whatever the selection.
    QGuiApplication::clipboard()->setText(form.Memo1->toPlainText());
}

void SaveResult(TForm1& form) {
    if (!form.SaveDialog1.Execute(&form)) return;
    WriteLines(LocalPath(form.SaveDialog1.FileName()), SplitLines(form.Memo1->toPlainText().toStdString()));
}

}  // namespace dopas::io
