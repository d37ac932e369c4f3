#pragma once
// A dialog seam for tests: records every message box, file dialog and link
// request, and answers from queues the test fills. Installed for its
// lifetime; Qt's seam is back when it is destroyed.

#include <deque>
#include <optional>
#include <vector>

#include "widgets/Dialogs.h"

class ScriptedDialogs : public dopas::DialogSeam {
public:
    struct Message {
        QString text;
        QString caption;
        dopas::MsgIcon icon;
        dopas::MsgButtons buttons;
    };
    struct FileRequest {
        bool save;
        dopas::FileDialogRequest request;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    dopas::MsgResult MessageBox(QWidget* owner, const QString& text, const QString& caption,
                                dopas::MsgIcon icon, dopas::MsgButtons buttons) override;
    std::optional<QString> OpenFileName(QWidget* owner, const dopas::FileDialogRequest& request) override;
    std::optional<QString> SaveFileName(QWidget* owner, const dopas::FileDialogRequest& request) override;
    void OpenUrl(const QUrl& url) override;

    // What was asked, in order.
    std::vector<Message> messages;
    std::vector<FileRequest> fileRequests;
    std::vector<QUrl> openedUrls;

    // Answers, taken in order. An empty queue answers OK (or Yes for a
    // yes/no box) to a message box and "cancel" to a file dialog.
    std::deque<dopas::MsgResult> messageAnswers;
    std::deque<std::optional<QString>> fileAnswers;

private:
    std::optional<QString> NextFileAnswer();
};
