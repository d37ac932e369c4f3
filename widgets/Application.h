#pragma once
// The application object and its error report. An error that escapes an
// event handler is shown (its message, caption the application's title,
// error icon), the handler is abandoned and the program goes on; the silent
// abort shows nothing.
//
// Errors are caught where Qt hands control to the program: in notify() for
// everything Qt delivers as an event, and in the wrapper that every handler
// connected to a Qt signal runs in (Connect below), so that no exception
// ever unwinds through Qt's own signal machinery.

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <string>

namespace dopas {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The caption of the error report (the task-bar text of the program).
QString Title();
void SetTitle(const QString& title);

// Shows the error report for an error; EAbort shows nothing. An error that
// is no std::exception is shown with an empty message.
void ShowException(const std::exception& error);
void ShowException(std::exception_ptr error);

// Runs a handler and reports what escapes it.
void RunHandler(const std::function<void()>& handler);

// Connects an event handler to a Qt signal through RunHandler.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection Connect(Sender* sender, Signal signal, QObject* context, Handler handler) {
    return QObject::connect(sender, signal, context, [handler] { RunHandler(handler); });
}

// Loads and installs Qt's own Polish texts (file dialogs, standard buttons,
// the edit menus of text fields), so the whole program speaks Polish.
// False when the translation is not installed: Qt's English texts stay.
bool LoadQtPolishTranslation();

// Shows the wait cursor for its lifetime, whichever way the work it covers
// ends.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Makes a focused button answer Enter and Return as well as Space, as the
// buttons of a desktop program do.
void PressOnEnter(QAbstractButton* button);

// The folder of the executable, ending in '/': dopas.ini and the version
// library are looked for there.
std::string ExeDir();

}  // namespace dopas
