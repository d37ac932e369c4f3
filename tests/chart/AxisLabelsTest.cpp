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

}  // namespace
