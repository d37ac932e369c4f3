/*
 * Tests of the about window, driven like a user would: each test starts the test application,
 * builds and shows one AboutDialog, and ScriptedDialogs records the URLs the dialog asks to open
 * instead of opening them. Labels are found by object name and receive enter, leave and mouse
 * events. The tests check the links' colour and underline, the URLs recorded, and whether the
 * window is still visible. TestApplication has to run before any widget is made, so SetUp calls it
 * first.
 */
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <vector>

#include "dialogs/AboutInfo.h"
#include "dialogs/BevelPanel.h"
#include "dialogs/AboutDialog.h"
#include "support/FindChild.h"
#include "support/ScriptedDialogs.h"
#include "support/TestApplication.h"

namespace {

// The resting text colour of both links: hovering turns them white, and leaving brings this colour
// back.
const QColor kSilver(192, 192, 192);

// Fixture holding one shown dialog per test; members are destroyed in reverse order, so the form
// goes before the recorder it may still report to.
class AboutWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        form = std::make_unique<dopas::AboutDialog>();
        form->show();
    }

    // Finds any QLabel by object name, not only links; the right-click test uses it for a caption.
    QLabel* Link(const char* name) const { return Child<QLabel>(form.get(), name); }

    // The WindowText role of the palette is the one the hover styling changes, so the checks
    // compare this role.
    static QColor TextColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

    ScriptedDialogs dialogs;
    std::unique_ptr<dopas::AboutDialog> form;
};

TEST_F(AboutWindowTest, LinksLightUpUnderTheMouseAndGoBackWhenItLeaves) {
    for (QLabel* link : {Link("emailLink"), Link("homePageLink")}) {
        SCOPED_TRACE(link->text().toStdString());
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(TextColour(link), kSilver);
        EXPECT_FALSE(link->font().underline());

        // Local, scene and global positions all at (2,2), inside the label; only the enter itself
        // matters here.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(link, &enter);
        EXPECT_EQ(TextColour(link), QColor(Qt::white));
        EXPECT_TRUE(link->font().underline());
        EXPECT_FALSE(link->font().bold());

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        EXPECT_EQ(TextColour(link), kSilver);
        EXPECT_FALSE(link->font().underline());
    }
}

TEST_F(AboutWindowTest, LinkClicksOpenMailAndHomePageAndKeepTheWindowOpen) {
    const dopas::AboutInfo& info = dopas::TheAboutInfo();
    EXPECT_EQ(Link("emailLink")->text(), info.emailAddress);
    EXPECT_FALSE(Link("homePageLink")->text().contains("://"));
    EXPECT_TRUE(info.homePage.endsWith("://" + Link("homePageLink")->text()));

    QTest::mouseClick(Link("emailLink"), Qt::LeftButton);
    QTest::mouseClick(Link("homePageLink"), Qt::LeftButton);

    // One URL for each click, in click order: the mail link gets a mailto URL carrying a fixed
    // subject, and the home page label shows its address without the scheme.
    ASSERT_EQ(dialogs.openedUrls.size(), 2u);
    EXPECT_EQ(dialogs.openedUrls[0].scheme(), "mailto");
    EXPECT_EQ(dialogs.openedUrls[0].toString(), "mailto:" + info.emailAddress + "?subject=Temacik");
    EXPECT_EQ(dialogs.openedUrls[1].toString(), info.homePage);
    EXPECT_TRUE(form->isVisible());
}

// Each label gets a fresh dialog because a click closes it; the fixture's own form is kept for the
// empty-panel click at (5,70).
TEST_F(AboutWindowTest, ClickAnywhereElseClosesEveryOpeningAFreshWindow) {
    const std::vector<const char*> others = {"headingLabel", "authorCaption", "authorLabel", "homePageCaption",
                                             "licenceLabel"};
    for (const char* other : others) {
        dopas::AboutDialog fresh;
        fresh.show();
        QLabel* target = Child<QLabel>(&fresh, other);
        SCOPED_TRACE(target->text().toStdString());
        QTest::mouseClick(target, Qt::LeftButton);
        EXPECT_FALSE(fresh.isVisible());
    }
    // The empty panel, between the labels.
    QTest::mouseClick(Child<QWidget>(form.get(), "panel"), Qt::LeftButton, {}, QPoint(5, 70));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.openedUrls.empty());
}

// A right click on a caption and Escape on the window both leave it open; only a left click closes
// it.
TEST_F(AboutWindowTest, NeitherRightClickNorEscapeCloses) {
    QTest::mouseClick(Link("authorCaption"), Qt::RightButton);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(AboutWindowTest, APressAndAReleaseOnDifferentPlacesIsNoClick) {
    QLabel* heading = Link("headingLabel");
    QLabel* email = Link("emailLink");
    const auto press = [](QWidget* on) { QTest::mousePress(on, Qt::LeftButton, {}, QPoint(3, 3)); };
    // Qt sends the release to the widget that took the press, at the
    // position where the button was let go.
    const auto releaseOver = [](QWidget* pressed, QWidget* over) {
        // Maps (3,3) in `over` through global coordinates into the pressed widget's coordinates,
        // so the release lands outside the pressed label.
        QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressed->mapFromGlobal(over->mapToGlobal(QPoint(3, 3))));
    };
    press(email);
    releaseOver(email, heading);
    press(heading);
    releaseOver(heading, email);
    QWidget* panel = Child<QWidget>(form.get(), "panel");
    press(panel);
    releaseOver(panel, heading);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(dialogs.openedUrls.empty());

    // A press and release on the same label does count as a click and closes the window.
    press(heading);
    releaseOver(heading, heading);
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
