/*
 * Tests the about window TForm2, with each test making and showing a new window in SetUp. The
 * tests send enter and leave events or simulated clicks to its labels, then check the colours,
 * fonts, cursor and visibility, and the URLs that the dialogs member collected. Label3 and Label5
 * act as links: they light up under the mouse and open mail or the home page, while the window
 * stays open. A left click anywhere else closes the window; a right click or Escape does not.
 */
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <vector>

#include "settings/AboutInfo.h"
#include "settings/BevelPanel.h"
#include "settings/TForm2.h"
#include "support/ScriptedDialogs.h"
#include "support/TestApplication.h"

namespace {

// The resting text colour of both links, which they return to when the mouse leaves.
const QColor kSilver(192, 192, 192);

class AboutWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        form = std::make_unique<TForm2>();
        form->show();
    }

    // Reads the palette's WindowText colour, which is the one the hover handling changes.
    static QColor TextColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

    // Declared before form, so the window is destroyed before the dialogs it reports to.
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm2> form;
};

TEST_F(AboutWindowTest, LinksLightUpUnderTheMouseAndGoBackWhenItLeaves) {
    for (QLabel* link : {form->Label3, form->Label5}) {
        SCOPED_TRACE(link->text().toStdString());
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(TextColour(link), kSilver);
        EXPECT_FALSE(link->font().underline());

        // The local, window and screen positions are all (2, 2), a point inside the label.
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
    EXPECT_EQ(form->Label3->text(), info.emailAddress);
    EXPECT_FALSE(form->Label5->text().contains("://"));
    EXPECT_TRUE(info.homePage.endsWith("://" + form->Label5->text()));

    QTest::mouseClick(form->Label3, Qt::LeftButton);
    QTest::mouseClick(form->Label5, Qt::LeftButton);

    ASSERT_EQ(dialogs.openedUrls.size(), 2u);
    EXPECT_EQ(dialogs.openedUrls[0].scheme(), "mailto");
    // The mail link adds a fixed subject query to the address shown on the label.
    EXPECT_EQ(dialogs.openedUrls[0].toString(), "mailto:" + info.emailAddress + "?subject=Temacik");
    EXPECT_EQ(dialogs.openedUrls[1].toString(), info.homePage);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(AboutWindowTest, ClickAnywhereElseClosesEveryOpeningAFreshWindow) {
    // These are pointers to members, so each label can be found again in a new window, because one
    // click hides the window it lands on.
    const std::vector<QLabel* TForm2::*> others = {&TForm2::Label14, &TForm2::Label1, &TForm2::Label2,
                                                    &TForm2::Label6,  &TForm2::Label4};
    for (QLabel* TForm2::*other : others) {
        TForm2 fresh;
        fresh.show();
        QLabel* target = fresh.*other;
        SCOPED_TRACE(target->text().toStdString());
        QTest::mouseClick(target, Qt::LeftButton);
        EXPECT_FALSE(fresh.isVisible());
    }
    // The empty panel, between the labels.
    QTest::mouseClick(form->Panel1, Qt::LeftButton, {}, QPoint(5, 70));
    EXPECT_FALSE(form->isVisible());
    // None of these closing clicks may open a link.
    EXPECT_TRUE(dialogs.openedUrls.empty());
}

// A right click on a closing label, and Escape on the window, both leave it shown.
TEST_F(AboutWindowTest, NeitherRightClickNorEscapeCloses) {
    QTest::mouseClick(form->Label1, Qt::RightButton);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
}

}  // namespace
