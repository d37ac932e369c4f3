#include "widgets/Application.h"

#include <QCoreApplication>
#include <QFile>

#include "platform/Errors.h"
#include "widgets/Dialogs.h"

namespace dopas {
namespace {

QString& TitleText() {
    static QString title;
    return title;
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

std::string ExeDir() {
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString() + '/';
}

}  // namespace dopas
