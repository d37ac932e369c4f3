/*
 * Implements the dialog seam with Qt's message boxes, file dialogs and desktop services. A
 * file-scope pointer selects the seam in force and starts at the Qt instance. SetDialogs swaps it,
 * and every caller reaches it through Dialogs(). NewMessageBox builds a box without showing it, so
 * the box can be inspected apart from its modal run.
 */
#include "widgets/Dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

namespace dopas {
namespace {

// None, and any value outside the enum, fall through the switch to NoIcon.
QMessageBox::Icon ToQtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Information: return QMessageBox::Information;
        case MsgIcon::Warning: return QMessageBox::Warning;
        case MsgIcon::Error: return QMessageBox::Critical;
        case MsgIcon::Question: return QMessageBox::Question;
        case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

std::unique_ptr<QMessageBox> NewMessageBox(QWidget* owner, const QString& text, const QString& caption,
                                           MsgIcon icon, MsgButtons buttons) {
    // Every value other than YesNo gets a single Ok button.
    const auto qtButtons = buttons == MsgButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                        : QMessageBox::StandardButtons(QMessageBox::Ok);
    auto box = std::make_unique<QMessageBox>(ToQtIcon(icon), caption, text, qtButtons, owner);
    // The program's questions are Polish whether or not Qt's translation
    // is installed.
    if (buttons == MsgButtons::YesNo) {
        // These buttons exist only because the Yes and No set was passed, so button() returns them
        // here.
        box->button(QMessageBox::Yes)->setText(QStringLiteral("&Tak"));
        box->button(QMessageBox::No)->setText(QStringLiteral("&Nie"));
    }
    return box;
}

namespace {

// The seam the program uses: Qt's own boxes and dialogs.
class QtDialogs : public DialogSeam {
public:
    MsgResult MessageBox(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon,
                         MsgButtons buttons) override {
        const auto box = NewMessageBox(owner, text, caption, icon, buttons);
        // exec blocks until the box closes; the unique_ptr frees the box when the method returns.
        const int answer = box->exec();
        // An Ok box always answers Ok. In a question box, any way of closing other than Yes counts
        // as No.
        if (buttons == MsgButtons::Ok) return MsgResult::Ok;
        return answer == QMessageBox::Yes ? MsgResult::Yes : MsgResult::No;
    }

    std::optional<QString> OpenFileName(QWidget* owner, const FileDialogRequest& request) override {
        return Run(owner, request, QFileDialog::AcceptOpen);
    }

    std::optional<QString> SaveFileName(QWidget* owner, const FileDialogRequest& request) override {
        return Run(owner, request, QFileDialog::AcceptSave);
    }

    void OpenUrl(const QUrl& url) override { QDesktopServices::openUrl(url); }

private:
    static std::optional<QString> Run(QWidget* owner, const FileDialogRequest& request,
                                      QFileDialog::AcceptMode mode) {
        // A stack dialog parented to owner, so it is modal to that window and freed on return.
        QFileDialog dialog(owner);
        dialog.setAcceptMode(mode);
        // Open accepts the name of a file that does not exist: the load then
        // reports that it cannot open it. Save replaces without a question.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilter(request.filter);
        dialog.setDefaultSuffix(request.defaultSuffix);
        // A name to offer takes precedence over a folder. For example, initialFile
        // "/home/u/dane/a.txt" starts the dialog in /home/u/dane with a.txt filled in, and folder
        // is ignored.
        if (!request.initialFile.isEmpty()) dialog.selectFile(request.initialFile);
        else if (!request.folder.isEmpty()) dialog.setDirectory(request.folder);
        // Both a cancel and an accept with no selection give nullopt.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }
};

// Lives for the whole program, so a null in SetDialogs always has a seam to fall back on.
QtDialogs qtDialogs;
DialogSeam* current = &qtDialogs;

}  // namespace

DialogSeam& Dialogs() { return *current; }

// The seam is not owned: the caller must keep it alive while it is installed.
void SetDialogs(DialogSeam* seam) { current = seam ? seam : &qtDialogs; }

}  // namespace dopas
