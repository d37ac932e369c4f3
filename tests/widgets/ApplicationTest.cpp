#include "widgets/Application.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <new>

#include "platform/Errors.h"
#include "support/ScriptedDialogs.h"
#include "support/TestApplication.h"

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { TestApplication(); }
    ScriptedDialogs dialogs;
};

struct ThrowingWidget : QWidget {
    std::function<void()> onPress;
    void mousePressEvent(QMouseEvent*) override { onPress(); }
};

TEST_F(ApplicationTest, WhatEscapesAnEventOrAConnectedHandlerIsReportedOnceAndTheProgramGoesOn) {
    struct Case {
        const char* what;
        std::function<void()> raise;
        std::optional<QString> shown;  // nothing: the silent abort
    };
    const std::vector<Case> cases = {
        {"overflow", [] { throw dopas::EOverflow(); }, QStringLiteral("Floating point overflow.")},
        {"final letter with Polish letters",
         [] { throw dopas::Exception("Nie można otworzyć pliku ą"); },
         QStringLiteral("Nie można otworzyć pliku ą.")},
        {"final punctuation kept", [] { throw dopas::Exception("Błąd!"); }, QStringLiteral("Błąd!")},
        {"out of memory", [] { throw std::bad_alloc(); }, QStringLiteral("Out of memory.")},
        {"not a std::exception", [] { throw 42; }, QString()},
        {"silent abort", [] { throw dopas::EAbort(); }, std::nullopt},
    };
    ThrowingWidget widget;
    QPushButton button;
    int afterClick = 0;
    std::function<void()> raise;
    widget.onPress = [&] { raise(); };
    dopas::Connect(&button, &QPushButton::clicked, &button, [&] { raise(); });
    QObject::connect(&button, &QPushButton::clicked, [&] { ++afterClick; });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        raise = c.raise;
        dialogs.messages.clear();
        QTest::mouseClick(&widget, Qt::LeftButton);  // reported by notify
        button.click();                             // reported by the handler's wrapper
        if (!c.shown) {
            EXPECT_TRUE(dialogs.messages.empty());
            continue;
        }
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

TEST_F(ApplicationTest, ExeDirIsTheExecutablesFolderWithItsSeparator) {
    const std::string dir = dopas::ExeDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(QString::fromStdString(dir), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

}  // namespace
