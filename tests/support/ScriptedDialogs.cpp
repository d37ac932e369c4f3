/*
 * Each call is recorded in its vector first and then answered from the front of its queue. The
 * constructor hands this object to dopas::SetDialogs and the destructor passes null, so only one
 * instance should be alive at a time, and it must outlive every dialog the test triggers.
 */
#include "support/ScriptedDialogs.h"

ScriptedDialogs::ScriptedDialogs() { dopas::SetDialogs(this); }

ScriptedDialogs::~ScriptedDialogs() { dopas::SetDialogs(nullptr); }

dopas::MsgResult ScriptedDialogs::MessageBox(QWidget*, const QString& text, const QString& caption,
                                             dopas::MsgIcon icon, dopas::MsgButtons buttons) {
    // The message is recorded before its answer is chosen, so a box answered by the default still
    // shows up in messages.
    messages.push_back({text, caption, icon, buttons});
    if (messageAnswers.empty())
        return buttons == dopas::MsgButtons::YesNo ? dopas::MsgResult::Yes : dopas::MsgResult::Ok;
    const dopas::MsgResult answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::OpenFileName(QWidget*, const dopas::FileDialogRequest& request) {
    fileRequests.push_back({false, request});
    return NextFileAnswer();
}

std::optional<QString> ScriptedDialogs::SaveFileName(QWidget*, const dopas::FileDialogRequest& request) {
    fileRequests.push_back({true, request});
    return NextFileAnswer();
}

std::optional<QString> ScriptedDialogs::NextFileAnswer() {
    std::optional<QString> answer;
    if (!fileAnswers.empty()) {
        // Swapping moves the queued entry out, including a queued nullopt, which is a scripted
        // cancel; an empty queue also leaves nullopt.
        answer.swap(fileAnswers.front());
        fileAnswers.pop_front();
    }
    return answer;
}

void ScriptedDialogs::OpenUrl(const QUrl& url) { openedUrls.push_back(url); }
