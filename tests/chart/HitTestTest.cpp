/*
 * Tests the two hit tests that turn a cursor pixel into a point index, or -1 on a miss.
 * PointUnderCursor hits a point whose pixel lies less than four pixels from the cursor on both
 * axes. LinePointUnderCursor hits the left end of a segment the cursor lies on. Only points from
 * first to last inclusive count. Cases sit in tables whose `what` text labels any failure.
 */
#include "chart/HitTest.h"

#include <gtest/gtest.h>

using dopas::LinePointUnderCursor;
using dopas::PointUnderCursor;

namespace {

// `first` and `last` bound the visible indices inclusively, so last below first means nothing is
// visible; `expected` is a point index or -1.
struct PointCase {
    const char* what;
    QPoint cursor;
    int first, last;
    int expected;
};

// Three pixels off on each axis still hits, and four off on either axis misses: 104 - 100 = 4.
TEST(HitTest, PointBoxIsLessThanFourPixelsBothWays) {
    const std::vector<QPoint> pixels{{100, 100}, {200, 50}};
    const PointCase cases[] = {
        {"on the pixel", {100, 100}, 0, 1, 0},
        {"3 right, 3 down", {103, 103}, 0, 1, 0},
        {"3 left, 3 up", {97, 97}, 0, 1, 0},
        {"4 right", {104, 100}, 0, 1, -1},
        {"4 left", {96, 100}, 0, 1, -1},
        {"4 down", {100, 104}, 0, 1, -1},
        {"4 up", {100, 96}, 0, 1, -1},
        {"second point", {202, 48}, 0, 1, 1},
        {"first point outside the visible range", {100, 100}, 1, 1, -1},
        {"second point outside the visible range", {200, 50}, 0, 0, -1},
        {"nothing visible", {100, 100}, 0, -1, -1},
    };
    for (const PointCase& c : cases)
        EXPECT_EQ(PointUnderCursor(pixels, c.first, c.last, c.cursor), c.expected) << c.what;
}

// Cursor 101 lies within both boxes and the earlier index wins. At 104 it is four from point 0 but
// two from point 1.
TEST(HitTest, OverlappingPointBoxesGiveTheFirstPoint) {
    const std::vector<QPoint> pixels{{100, 100}, {102, 100}};
    EXPECT_EQ(PointUnderCursor(pixels, 0, 1, {101, 100}), 0);
    EXPECT_EQ(PointUnderCursor(pixels, 0, 1, {104, 100}), 1);
}

// The slope from (20,50) to (40,40) runs y = 50 - (x-20)/2, giving 45 at x 30 and 44.5 at x 31.
// The steep segment is measured across x: x = 40 + (40-20)/10 = 42 at y 20. There is no box round
// the points here, so (-1,50) misses.
TEST(HitTest, LineSegmentsHitTheirLeftPoint) {
    // A flat segment, a gentle slope, a steep one.
    const std::vector<QPoint> pixels{{0, 50}, {20, 50}, {40, 40}, {44, 0}};
    const PointCase cases[] = {
        {"on the flat segment", {10, 50}, 0, 3, 0},
        {"one pixel off the flat segment", {10, 51}, 0, 3, -1},
        {"beyond the left end", {-1, 50}, 0, 3, -1},
        {"first point's own pixel", {0, 50}, 0, 3, 0},
        {"joint pixel reads as its own point", {20, 50}, 0, 3, 1},
        {"on the slope (y = 45 at x = 30)", {30, 45}, 0, 3, 1},
        {"half a pixel off the slope", {31, 45}, 0, 3, 1},  // line y 44.5
        {"a pixel off the slope", {30, 46}, 0, 3, -1},
        {"steep segment measured across x (x = 42 at y = 20)", {42, 20}, 0, 3, 2},
        {"steep segment, a pixel across", {43, 20}, 0, 3, -1},
        {"last point's own pixel", {44, 0}, 0, 3, 3},
        {"segment whose left point is not visible", {10, 50}, 1, 3, -1},
        {"segment whose right point is not visible", {30, 45}, 0, 1, -1},
        {"away from the line", {10, 10}, 0, 3, -1},
    };
    for (const PointCase& c : cases)
        EXPECT_EQ(LinePointUnderCursor(pixels, c.first, c.last, c.cursor), c.expected) << c.what;
}

// Points 0 and 1 share a pixel, so the segment between them has no length. One pixel below it
// misses, because the line test has no four-pixel box.
TEST(HitTest, SegmentOfCoincidentPixels) {
    // Curve samples closer together than a pixel.
    const std::vector<QPoint> pixels{{10, 10}, {10, 10}, {11, 10}};
    EXPECT_EQ(LinePointUnderCursor(pixels, 0, 2, {10, 10}), 0);
    EXPECT_EQ(LinePointUnderCursor(pixels, 0, 2, {11, 10}), 2);
    EXPECT_EQ(LinePointUnderCursor(pixels, 0, 2, {10, 11}), -1);
}

}  // namespace
