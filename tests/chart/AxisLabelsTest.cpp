#include "chart/AxisLabels.h"

#include <gtest/gtest.h>

namespace {

TEST(AxisLabels, LeavesOutLabelsOverlappingTheLastDrawnOne) {
    struct Case {
        const char* what;
        std::vector<dopas::LabelSpan> labels;
        std::vector<int> drawn;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"far apart", {{10, 10}, {30, 10}, {50, 10}}, {0, 1, 2}},
        {"touching end to end", {{10, 10}, {20, 10}}, {0, 1}},
        {"one pixel over", {{10, 10}, {19, 10}}, {0}},
        // The second is left out, so the third is measured against the first.
        {"measured against the last drawn", {{10, 10}, {16, 10}, {20, 10}}, {0, 2}},
        {"wide label hides several", {{50, 60}, {60, 4}, {70, 4}, {81, 2}}, {0, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(dopas::NonOverlappingLabels(c.labels), c.drawn) << c.what;
}

TEST(AxisLabels, KeepsAGapOfASpaceBetweenKeptLabels) {
    // Labels 40 pixels wide 44 pixels apart, with a space 5 pixels wide:
    // touching labels ran together ("10001021"); now every other is kept.
    const std::vector<dopas::LabelSpan> labels = {{20, 40}, {64, 40}, {108, 40}, {152, 40}};
    EXPECT_EQ(dopas::NonOverlappingLabels(labels, 5), (std::vector<int>{0, 2}));
    EXPECT_EQ(dopas::NonOverlappingLabels(labels, 4), (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
