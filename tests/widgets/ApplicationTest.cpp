/*
 * Checks how the widgets layer behaves across the whole application. An exception that escapes a
 * widget's event handler, or a handler attached through dopas::Connect, must be reported once as
 * an error box, and the program must go on. ExeDir must end in a separator. PressOnEnter must make
 * keys press a focused button. Qt's own texts and NewMessageBox buttons must come out in Polish.
 * The dialogs member records every message box asked for in dialogs.messages, which the tests read
 * back instead of waiting on a real window.
 */
#include "widgets/Application.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/Errors.h"
#include "support/ScriptedDialogs.h"
#include "widgets/Dialogs.h"
#include "support/TestApplication.h"

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    // TestApplication() is called only for its effect, so that an application object exists before
    // the test body builds widgets; the returned reference is not kept.
    void SetUp() override { TestApplication(); }
    ScriptedDialogs dialogs;
};

// A mouse press runs onPress, so a throw inside it leaves a QWidget event handler and has to be
// caught by the application's event dispatch.
struct ThrowingWidget : QWidget {
    std::function<void()> onPress;
    void mousePressEvent(QMouseEvent*) override { onPress(); }
};

TEST_F(ApplicationTest, WhatEscapesAnEventOrAConnectedHandlerIsReportedOnceAndTheProgramGoesOn) {
    // shown holds the exact text both reports must carry: an empty QString for a thrown int means
    // a box with empty text, and nullopt means no box at all.
    struct Case {
        const char* what;
        std::function<void()> raise;
        std::optional<QString> shown;  // nothing: the silent abort
    };
    // The expected texts trace the formatting: "…pliku ą" gains a final period, while "Błąd!"
    // keeps its own mark and gets none. ESaveRefused is prefixed with "Cannot create file" and the
    // quoted path, and when an errno is given its strerror text ends the message in parentheses.
    const std::vector<Case> cases = {
        {"overflow", [] { throw dopas::EOverflow(); }, QStringLiteral("Floating point overflow.")},
        {"final letter with Polish letters",
         [] { throw dopas::Exception("Nie można otworzyć pliku ą"); },
         QStringLiteral("Nie można otworzyć pliku ą.")},
        {"final punctuation kept", [] { throw dopas::Exception("Błąd!"); }, QStringLiteral("Błąd!")},
        {"out of memory", [] { throw std::bad_alloc(); }, QStringLiteral("Out of memory.")},
        {"a rewrite in place without a journal folder",
         [] { throw dopas::ESaveRefused("/d/x.txt", dopas::ESaveRefused::Why::CopyFolderUnusable, "/s/saves", ENOTDIR); },
         QStringLiteral("Cannot create file \"/d/x.txt\". Nie można bezpiecznie zapisać pliku w miejscu: nie da się "
                        "odłożyć jego poprzedniej treści do folderu \"/s/saves\" (%1)")
             .arg(QString::fromUtf8(std::strerror(ENOTDIR)))},
        {"a rewrite in place with a journal folder not the user's own",
         [] { throw dopas::ESaveRefused("/d/x.txt", dopas::ESaveRefused::Why::CopyFolderNotPrivate, "/s/saves"); },
         QStringLiteral("Cannot create file \"/d/x.txt\". Nie można bezpiecznie zapisać pliku w miejscu: folder "
                        "\"/s/saves\", do którego program odkłada poprzednią treść pliku, nie jest własnym folderem "
                        "użytkownika z prawami 0700 (jest dowiązaniem, należy do kogoś innego albo mają do niego "
                        "dostęp inni)")},
        {"a rewrite in place of too large a file",
         [] { throw dopas::ESaveRefused("/d/x.txt", dopas::ESaveRefused::Why::TooLargeInPlace); },
         QStringLiteral("Cannot create file \"/d/x.txt\". Nie można bezpiecznie zapisać pliku w miejscu: plik albo "
                        "jego nowa treść ma ponad 256 MiB.")},
        {"a save while another holds the file",
         [] { throw dopas::ESaveRefused("/d/x.txt", dopas::ESaveRefused::Why::Busy); },
         QStringLiteral("Cannot create file \"/d/x.txt\". Ten plik zapisuje właśnie inny program albo inne okno tego "
                        "programu; spróbuj ponownie za chwilę.")},
        {"not a std::exception", [] { throw 42; }, QString()},
        {"silent abort", [] { throw dopas::EAbort(); }, std::nullopt},
    };
    ThrowingWidget widget;
    QPushButton button;
    int afterClick = 0;
    std::function<void()> raise;
    // Both paths call the shared raise, so each case only reassigns raise.
    widget.onPress = [&] { raise(); };
    // The throwing receiver is connected first, and the plain counter below second, so the counter
    // runs after the throw; a count of one per case shows the wrapper swallowed the exception
    // without cutting the signal short.
    dopas::Connect(&button, &QPushButton::clicked, &button, [&] { raise(); });
    QObject::connect(&button, &QPushButton::clicked, [&] { ++afterClick; });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        raise = c.raise;
        dialogs.messages.clear();
        // One report comes from the event path, one from the signal path.
        QTest::mouseClick(&widget, Qt::LeftButton);  // reported by notify
        button.click();                             // reported by the handler's wrapper
        // EAbort must produce no box; continue skips the message checks, but the click still
        // counted in afterClick.
        if (!c.shown) {
            EXPECT_TRUE(dialogs.messages.empty());
            continue;
        }
        // Exactly two: one per path. A wrapper that let the exception reach notify as well would
        // add a third.
        ASSERT_EQ(dialogs.messages.size(), 2U);
        for (const auto& message : dialogs.messages) {
            EXPECT_EQ(message.text, *c.shown);
            EXPECT_EQ(message.caption, QStringLiteral("Dopasowik"));
            EXPECT_EQ(message.icon, dopas::MsgIcon::Error);
            EXPECT_EQ(message.buttons, dopas::MsgButtons::Ok);
        }
    }
    // The signal's other receivers still ran each time.
    EXPECT_EQ(afterClick, static_cast<int>(cases.size()));
}

// In a test run ExeDir is the test binary's folder, compared with Qt's view of it plus '/'.
TEST_F(ApplicationTest, ExeDirIsTheExecutablesFolderWithItsSeparator) {
    const std::string dir = dopas::ExeDir();
    // Asserted first because back() on an empty string is undefined.
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(QString::fromStdString(dir), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

TEST_F(ApplicationTest, AFocusedButtonIsPressedByEnterReturnAndSpace) {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Oblicz"), &window);
    // With autoDefault off, a QPushButton does not react to Return by itself, so any press by
    // Return or Enter here comes from PressOnEnter.
    button->setAutoDefault(false);
    dopas::PressOnEnter(button);
    int presses = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++presses; });
    window.show();
    // setFocus only takes effect once the window is active, hence the wait before it.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(button, Qt::Key_Space);
    // Return, keypad Enter and Space: three presses.
    EXPECT_EQ(presses, 3);
    // Ctrl+Return and a key on a disabled button must both leave the count at 3.
    QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);  // a shortcut, not a press
    button->setEnabled(false);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(presses, 3);
}

TEST_F(ApplicationTest, QtsOwnTextsAndTheProgramsQuestionsArePolish) {
    // The message names the package to install when Qt's Polish translation files are absent.
    ASSERT_TRUE(dopas::LoadQtPolishTranslation()) << "qt6-translations-l10n is not installed";
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Zachowaj jako"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Szukaj w:"));
    // The edit menu of a cell being edited.
    EXPECT_NE(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Undo"));
    EXPECT_NE(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("&Paste"));

    const auto question = dopas::NewMessageBox(nullptr, QStringLiteral("Czy zamknąć?"), QStringLiteral("Dopasowik"),
                                               dopas::MsgIcon::Question, dopas::MsgButtons::YesNo);
    // The Yes/No buttons get Polish captions with their & accelerators.
    EXPECT_EQ(question->button(QMessageBox::Yes)->text(), QStringLiteral("&Tak"));
    EXPECT_EQ(question->button(QMessageBox::No)->text(), QStringLiteral("&Nie"));
    EXPECT_EQ(question->windowTitle(), QStringLiteral("Dopasowik"));
    EXPECT_EQ(question->text(), QStringLiteral("Czy zamknąć?"));
    EXPECT_EQ(question->icon(), QMessageBox::Question);

    // The texts fixed in English stay so: the singular system's warning.
    const auto warning = dopas::NewMessageBox(nullptr, QStringLiteral("x"), QStringLiteral("Warning"),
                                              dopas::MsgIcon::Warning, dopas::MsgButtons::Ok);
    // A caption passed in English is shown as given, and the OK button reads "OK".
    EXPECT_EQ(warning->windowTitle(), QStringLiteral("Warning"));
    EXPECT_EQ(warning->button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
}

}  // namespace
