#include "chart/MarkFormat.h"

#include <gtest/gtest.h>

namespace {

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
    for (const Case& c : cases) {
        EXPECT_EQ(dopas::FormatMark(c.value, QLatin1Char('.'), QStringLiteral(",")), QString::fromUtf8(c.point))
            << c.value;
        EXPECT_EQ(dopas::FormatMark(c.value, QLatin1Char(','), QStringLiteral("\u00a0")),
                  QString::fromUtf8(c.comma))
            << c.value;
    }
}

TEST(MarkFormat, HugeValuesKeepAllDigits) {
    EXPECT_EQ(dopas::FormatMark(1e20, QLatin1Char('.'), QStringLiteral(",")),
              QStringLiteral("100,000,000,000,000,000,000"));
}

}  // namespace
