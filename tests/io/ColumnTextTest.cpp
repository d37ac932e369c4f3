#include "io/ColumnText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dopas::io::ReadColumns;
using Lines = std::vector<std::string>;
using Texts = std::vector<std::string>;

TEST(ColumnTextTest, ReadsTwoColumnsWithEitherSeparatorWhereThatIsUnambiguous) {
    struct Case {
        const char* what;
        Lines lines;
        char grid;
        Texts x, y;
        std::vector<long long> skipped;
    };
    const Case cases[] = {
        {"tabs, decimal commas, a heading", {"x\ty", "1,5\t2", "3\t-4,25e1"}, '.', {"1.5", "3"}, {"2", "-4.25e1"}, {1}},
        {"tabs, decimal points, Polish grid", {"1.5\t2.5", "3\t4"}, ',', {"1,5", "3"}, {"2,5", "4"}, {}},
        {"a Polish CSV: semicolons and commas", {"X;Y", "0,5;1", "2;3,75"}, ',', {"0,5", "2"}, {"1", "3,75"}, {1}},
        {"commas between columns: points only", {"x,y", "1.5,2", "3,4"}, '.', {"1.5", "3"}, {"2", "4"}, {1}},
        {"blanks", {"  1   2", "3.5 4 "}, '.', {"1", "3.5"}, {"2", "4"}, {}},
        {"quoted fields, empty last column", {"\"1,5\";\"2\";", "3;4;"}, '.', {"1.5", "3"}, {"2", "4"}, {}},
        {"a text stays a text", {"1\tabc", "2\t3"}, '.', {"1", "2"}, {"abc", "3"}, {}},
        {"blank and short lines skipped", {"1\t2", "", "7", "3\t4"}, '.', {"1", "3"}, {"2", "4"}, {3}},
        {"two rows with headings", {"x\t1\t2\t3", "y\t4\t5\t6"}, '.', {"1", "2", "3"}, {"4", "5", "6"}, {}},
        {"two rows without headings", {"1;2;3", "4;5;6"}, '.', {"1", "2", "3"}, {"4", "5", "6"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const dopas::io::ColumnPoints points = ReadColumns(c.lines, c.grid, 1000);
        EXPECT_EQ(points.xTexts, c.x);
        EXPECT_EQ(points.yTexts, c.y);
        EXPECT_EQ(points.skippedLines, c.skipped);
        EXPECT_EQ(points.pointsFound, static_cast<long long>(c.x.size()));
    }
}

TEST(ColumnTextTest, KeepsAtMostTheLimitAndCountsTheRest) {
    Lines lines;
    for (int i = 0; i < 1200; ++i) lines.push_back(std::to_string(i) + "\t" + std::to_string(2 * i));
    const dopas::io::ColumnPoints points = ReadColumns(lines, '.', 1000);
    EXPECT_EQ(points.xTexts.size(), 1000u);
    EXPECT_EQ(points.pointsFound, 1200);
    EXPECT_EQ(points.yTexts.back(), "1998");
}

TEST(ColumnTextTest, SingleValuesAndWhatLooksLikeAColumnFile) {
    EXPECT_TRUE(dopas::io::IsSingleValue("1,5"));
    EXPECT_TRUE(dopas::io::IsSingleValue("1,5\r\n"));  // a spreadsheet's single cell
    EXPECT_FALSE(dopas::io::IsSingleValue("1\t2"));
    EXPECT_FALSE(dopas::io::IsSingleValue("1\n2"));
    EXPECT_EQ(dopas::io::CellValue(" 1.5 ", ','), "1,5");
    EXPECT_EQ(dopas::io::CellValue("2,5", '.'), "2.5");
    EXPECT_EQ(dopas::io::CellValue("abc", '.'), "abc");

    EXPECT_TRUE(dopas::io::LooksLikeColumns({"x;y", "1,5;2", "3;4"}));
    EXPECT_TRUE(dopas::io::LooksLikeColumns({"1\t2", "3\t4"}));
    // A point file: one value per line, also with decimal commas.
    EXPECT_FALSE(dopas::io::LooksLikeColumns({"1", "2", "3", "4"}));
    EXPECT_FALSE(dopas::io::LooksLikeColumns({"1,5", "2", "3,25", "4"}));
    EXPECT_FALSE(dopas::io::LooksLikeColumns({}));
}

TEST(ColumnTextTest, DecodesUtf8AndCodePage1250) {
    EXPECT_EQ(dopas::io::DecodeText("\xEF\xBB\xBFx;y"), "x;y");
    EXPECT_EQ(dopas::io::DecodeText("odchy\xC5\x82ka"), "odchy\xC5\x82ka");
    EXPECT_EQ(dopas::io::DecodeText("odchy\xB3ka"), "odchy\xC5\x82ka");
}

}  // namespace
