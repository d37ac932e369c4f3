#pragma once
// The one seam through which every message box, file dialog and desktop
// link of the program passes. The program uses Qt's dialogs; the tests
// install a scripted seam that records each request and gives the answers
// the test wants, so no test waits on a real modal box.

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class QMessageBox;
class QWidget;

namespace dopas {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, YesNo };
enum class MsgResult { Ok, Yes, No };

struct FileDialogRequest {
    QString filter;         // Qt syntax: "Pliki tekstowe (*.txt);;Wszystkie pliki (*.*)"
    QString defaultSuffix;  // added when the user types a name without extension
    QString initialFile;    // a name offered for the choice (its folder is where the dialog starts)
    QString folder;         // where the dialog starts when it offers no name
};

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    virtual MsgResult MessageBox(QWidget* owner, const QString& text, const QString& caption,
                                 MsgIcon icon, MsgButtons buttons) = 0;
    // The chosen file's full path, or nothing when the user cancelled.
    virtual std::optional<QString> OpenFileName(QWidget* owner, const FileDialogRequest& request) = 0;
    // As OpenFileName; an existing file is accepted without a question.
    virtual std::optional<QString> SaveFileName(QWidget* owner, const FileDialogRequest& request) = 0;
    // Hands a link (mailto:, https:) to the desktop's handler.
    virtual void OpenUrl(const QUrl& url) = 0;
};

// The message box Qt's seam shows for a request: caption, text, icon and
// buttons ("Tak" and "Nie" for a question).
std::unique_ptr<QMessageBox> NewMessageBox(QWidget* owner, const QString& text, const QString& caption,
                                           MsgIcon icon, MsgButtons buttons);

// The seam in force: Qt's own unless a test installed another.
DialogSeam& Dialogs();
// Installs `seam` (not owned); nullptr restores Qt's.
void SetDialogs(DialogSeam* seam);

}  // namespace dopas
