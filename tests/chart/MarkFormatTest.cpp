/*
 * Tests mark formatting and placement. FormatMark writes a value rounded to at most three
 * decimals, with the given decimal separator and thousands group separator and no trailing zeros.
 * PlaceMarkInside shifts a mark's box sideways into the plot area, or returns nullopt when it
 * cannot fit.
 */
#include "chart/MarkFormat.h"

#include <gtest/gtest.h>

namespace {

// Rounding comes before grouping: 999.9996 becomes 1000.000, loses its zeros and reads "1,000".
// 0.0005 rounds up to 0.001, while 1e-5 rounds away to 0.
TEST(MarkFormat, GroupsThousandsAndKeepsAtMostThreeDecimals) {
    struct Case {
        double value;
        const char* point;  // with '.' and ','
        const char* comma;  // with ',' and a no-break space
    };
    const Case cases[] = {
        {1234.5678, "1,234.568", "1\u00a0234,568"},
        {0, "0", "0"},
        {0.5, "0.5", "0,5"},
        {-0.25, "-0.25", "-0,25"},
        {12, "12", "12"},
        {100, "100", "100"},
        {999.9996, "1,000", "1\u00a0000"},
        {-1234567.1, "-1,234,567.1", "-1\u00a0234\u00a0567,1"},
        {0.0004, "0", "0"},
        {-0.0004, "0", "0"},  // rounds to zero: no minus sign
        {0.0005, "0.001", "0,001"},
        {1e-5, "0", "0"},
        {123456, "123,456", "123\u00a0456"},
    };
    // Each value is checked against both separator pairs.
    for (const Case& c : cases) {
        EXPECT_EQ(dopas::FormatMark(c.value, QLatin1Char('.'), QStringLiteral(",")), QString::fromUtf8(c.point))
            << c.value;
        EXPECT_EQ(dopas::FormatMark(c.value, QLatin1Char(','), QStringLiteral("\u00a0")),
                  QString::fromUtf8(c.comma))
            << c.value;
    }
}

// 1e20 is written out in full, with 21 digits in groups and no exponent form.
TEST(MarkFormat, HugeValuesKeepAllDigits) {
    EXPECT_EQ(dopas::FormatMark(1e20, QLatin1Char('.'), QStringLiteral(",")),
              QStringLiteral("100,000,000,000,000,000,000"));
}

// Only horizontal moves are made. A box at x 0 moves to 10, and one spanning 95..125 moves to 80,
// so that it ends at 110. A box that sticks out vertically, or is wider than 100, gives nullopt.
// Edges that touch count as inside.
TEST(MarkFormat, AMarkIsMovedSidewaysIntoTheChartOrLeftOutNeverCut) {
    const QRectF area(10, 10, 100, 50);  // x 10..110, y 10..60
    struct Case {
        const char* what;
        QRectF box;
        std::optional<QRectF> placed;
    };
    const Case cases[] = {
        {"inside: stays", {20, 20, 30, 10}, QRectF(20, 20, 30, 10)},
        {"out at the left: moved right", {0, 20, 30, 10}, QRectF(10, 20, 30, 10)},
        {"out at the right: moved left", {95, 20, 30, 10}, QRectF(80, 20, 30, 10)},
        {"wider than the chart: left out", {5, 20, 120, 10}, std::nullopt},
        {"out at the top: left out", {20, 5, 30, 10}, std::nullopt},
        {"out at the bottom: left out", {20, 55, 30, 10}, std::nullopt},
        {"touching every edge: stays", {10, 10, 100, 50}, QRectF(10, 10, 100, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dopas::PlaceMarkInside(c.box, area), c.placed);
    }
}

}  // namespace
