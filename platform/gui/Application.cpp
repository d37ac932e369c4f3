/*
 * Keeps the window title and an override of the executable's path in function-local statics, and
 * turns exceptions that escape event delivery or a handler into error message boxes under that
 * title. notify and RunHandler catch everything and pass it to ShowException, which skips silent
 * errors and shows the report text, or an empty text for an exception not derived from
 * std::exception.
 */
#include "platform/gui/Application.h"

#include <QCoreApplication>

#include "platform/Errors.h"
#include "platform/gui/Dialogs.h"

namespace dopas {
namespace {

QString& TitleText() {
    static QString title;
    return title;
}

QString& ExeNameOverride() {
    static QString path;
    return path;
}

void ShowErrorText(const QString& text) {
    Dialogs().MessageBox(QApplication::activeWindow(), text, Title(), MsgIcon::Error, MsgButtons::Ok);
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
        // The event counts as not handled once the error is shown, and the event loop goes on.
        return false;
    }
}

QString Title() { return TitleText(); }

void SetTitle(const QString& title) { TitleText() = title; }

void ShowException(const std::exception& error) {
    if (IsSilent(error)) return;
    ShowErrorText(QString::fromStdString(ErrorReportText(error)));
}

void ShowException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowErrorText(QString());
    }
}

void RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        ShowException(std::current_exception());
    }
}

QString ExeName() {
    const QString& path = ExeNameOverride();
    // Without a path set by SetExeName, the path Qt gives for the running executable is used.
    return path.isEmpty() ? QCoreApplication::applicationFilePath() : path;
}

void SetExeName(const QString& path) { ExeNameOverride() = path; }

}  // namespace dopas
