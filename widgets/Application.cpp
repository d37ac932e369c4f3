/*
 * Catches the exceptions that escape the program's handlers at the two points where Qt hands over
 * control: notify() for delivered events and RunHandler() for connected signals. Both funnel into
 * ShowException, which words the error and shows one error box through the dialog seam, captioned
 * with the title kept by SetTitle. The file also installs Qt's Polish texts, makes buttons respond
 * to Enter, and gives the executable's folder.
 */
#include "widgets/Application.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <QFile>

#include "platform/Errors.h"
#include "widgets/Dialogs.h"
#include "widgets/SaveRefusal.h"

namespace dopas {
namespace {

// A function-local static holds the caption shared by Title and SetTitle; it is built on first
// use, so it needs no ordering among static initialisers.
QString& TitleText() {
    static QString title;
    return title;
}

// Presses the button it watches on Enter or Return (without Alt or Ctrl).
class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true consumes the key press, so the button never sees it as well. Any other key,
    // Enter with Alt or Ctrl, or a disabled button returns false and the event travels on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !button->isEnabled()) return false;
        button->click();
        return true;
    }
};

void ShowErrorText(const QString& text) {
    Dialogs().MessageBox(QApplication::activeWindow(), text, Title(), MsgIcon::Error, MsgButtons::Ok);
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

// Any exception thrown while an event is delivered is reported here; false is returned for that
// event and the event loop keeps running.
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

// Silent errors return before any box is built. Save refusals are worded by SaveRefusalText, and
// every other error by ErrorReportText, converted from std::string.
void ShowException(const std::exception& error) {
    if (IsSilent(error)) return;
    // A refusal of the program's own is worded here, in the windows.
    if (const auto* refused = dynamic_cast<const ESaveRefused*>(&error)) return ShowErrorText(SaveRefusalText(*refused));
    ShowErrorText(QString::fromStdString(ErrorReportText(error)));
}

// Rethrowing is the only way to recover the exception's type; one that is not a std::exception is
// shown with an empty message.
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

bool LoadQtPolishTranslation() {
    // The translator is parented to the application, so it is freed with it; when loading fails it
    // is deleted at once and false is returned.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

// The filter is a child of the button, so it is destroyed together with it.
void PressOnEnter(QAbstractButton* button) { button->installEventFilter(new EnterPresses(button)); }

std::string ExeDir() {
    // encodeName gives the path in the local file-system encoding; the trailing '/' lets callers
    // append a file name directly.
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString() + '/';
}

}  // namespace dopas
