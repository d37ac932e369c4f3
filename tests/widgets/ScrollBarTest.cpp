/*
 * Checks dopas::ScrollBar. Its setters clamp the position into the range Min to Max and emit
 * positionChanged only when the position really moves. A range whose minimum would pass its
 * maximum is refused without any change. A handler that moves the bar again runs nested and at
 * once, and keys move the bar by the small and large steps. The fixture starts every test at range
 * 2 to 1000 with position 2, and logs position, min and max at each handler run in seen.
 */
#include "widgets/ScrollBar.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include "platform/Errors.h"
#include "support/TestApplication.h"

namespace {

class ScrollBarTest : public ::testing::Test {
protected:
    // SetRange and SetPosition run before the connect, so their emissions are not logged and seen
    // starts empty.
    void SetUp() override {
        bar.SetRange(2, 1000);
        bar.SetPosition(2);
        // Each run of the handler records the position and range it saw.
        QObject::connect(&bar, &dopas::ScrollBar::positionChanged,
                         [this] { seen.push_back({bar.Position(), bar.Min(), bar.Max()}); });
    }

    struct Seen {
        int position, min, max;
        bool operator==(const Seen&) const = default;
    };
    QApplication& app = TestApplication();  // before any widget
    dopas::ScrollBar bar{Qt::Horizontal};
    std::vector<Seen> seen;
};

TEST_F(ScrollBarTest, SettersClampAndRunTheHandlerOnlyOnARealChange) {
    struct Step {
        const char* what;
        std::function<void(dopas::ScrollBar&)> set;
        int position;
        std::vector<Seen> handlerRuns;
    };
    // The steps are chained, each starting where the last ended. For example, SetMax(10) at
    // position 1000 pulls the position to 10, and the handler already sees max 10; raising max to
    // 20 then leaves the position at 10, so nothing runs.
    const std::vector<Step> steps = {
        {"same position", [](auto& b) { b.SetPosition(2); }, 2, {}},
        {"new position", [](auto& b) { b.SetPosition(7); }, 7, {{7, 2, 1000}}},
        {"above the maximum", [](auto& b) { b.SetPosition(5000); }, 1000, {{1000, 2, 1000}}},
        {"above again: no change", [](auto& b) { b.SetPosition(1001); }, 1000, {}},
        {"maximum lowered below the position", [](auto& b) { b.SetMax(10); }, 10, {{10, 2, 10}}},
        {"maximum raised", [](auto& b) { b.SetMax(20); }, 10, {}},
        {"below the minimum", [](auto& b) { b.SetPosition(-3); }, 2, {{2, 2, 20}}},
        {"minimum raised above the position", [](auto& b) { b.SetMin(5); }, 5, {{5, 5, 20}}},
        {"minimum equal to the maximum", [](auto& b) { b.SetMin(20); }, 20, {{20, 20, 20}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        seen.clear();
        step.set(bar);
        EXPECT_EQ(bar.Position(), step.position);
        EXPECT_EQ(seen, step.handlerRuns);
    }
}

// SetMax(1) falls below min 2 and SetMin(1001) rises above max 1000; both throw, and min, max,
// position and seen keep their earlier values.
TEST_F(ScrollBarTest, ARangeTurnedUpsideDownIsRefusedAndChangesNothing) {
    bar.SetPosition(5);
    seen.clear();
    EXPECT_THROW(bar.SetMax(1), dopas::Exception);
    EXPECT_THROW(bar.SetMin(1001), dopas::Exception);
    EXPECT_EQ(bar.Min(), 2);
    EXPECT_EQ(bar.Max(), 1000);
    EXPECT_EQ(bar.Position(), 5);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ScrollBarTest, AHandlerThatMovesTheBarAgainRunsNestedInsideTheSettingCall) {
    std::vector<int> order;
    // Drops the fixture's logger so only this handler runs.
    QObject::disconnect(&bar, nullptr, nullptr, nullptr);
    QObject::connect(&bar, &dopas::ScrollBar::positionChanged, [&] {
        order.push_back(bar.Position());
        if (bar.Position() == 50) bar.SetPosition(40);  // runs the handler once more, at once
        order.push_back(-bar.Position());
    });
    bar.SetPosition(50);
    // The handler sees 50 and sets 40, which runs the handler nested: it pushes 40 and then -40.
    // Back in the outer run, the bar is already at 40, so it pushes -40 again.
    EXPECT_EQ(order, (std::vector<int>{50, 40, -40, -40}));
    EXPECT_EQ(bar.Position(), 40);
}

// Left at the minimum 2 runs nothing. Right gives 3, PageDown 13 and PageUp 3 again. End gives
// 1000, the fourth run, and Right at the maximum adds none.
TEST_F(ScrollBarTest, TheUsersKeysMoveByTheStepsAndRunNothingAtABound) {
    bar.SetSmallChange(1);
    bar.SetLargeChange(10);
    QTest::keyClick(&bar, Qt::Key_Left);  // already at the minimum
    EXPECT_TRUE(seen.empty());
    QTest::keyClick(&bar, Qt::Key_Right);
    QTest::keyClick(&bar, Qt::Key_PageDown);
    QTest::keyClick(&bar, Qt::Key_PageUp);
    EXPECT_EQ(seen, (std::vector<Seen>{{3, 2, 1000}, {13, 2, 1000}, {3, 2, 1000}}));
    QTest::keyClick(&bar, Qt::Key_End);
    QTest::keyClick(&bar, Qt::Key_Right);  // at the maximum
    EXPECT_EQ(seen.size(), 4U);
    EXPECT_EQ(bar.Position(), 1000);
}

// Focus is first given to the other bar so the first grab shows this bar unfocused; any pixel
// difference afterwards counts as visible focus.
TEST_F(ScrollBarTest, KeyboardFocusShows) {
    QWidget window;
    auto* focused = new dopas::ScrollBar(Qt::Horizontal, &window);
    auto* other = new dopas::ScrollBar(Qt::Horizontal, &window);
    for (auto* bar : {focused, other}) bar->setGeometry(0, bar == focused ? 0 : 20, 129, 16);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    const QImage unfocused = focused->grab().toImage();
    focused->setFocus();
    ASSERT_TRUE(focused->hasFocus());
    EXPECT_NE(focused->grab().toImage(), unfocused);
}

}  // namespace
