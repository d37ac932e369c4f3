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
        {"a row with a text is passed over", {"1\tabc", "2\t3", "4\t5"}, '.', {"2", "4"}, {"3", "5"}, {1}},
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

TEST(ColumnTextTest, ChoosesTheSeparatorOfRealPastesAndFiles) {
    using dopas::io::ColumnSeparator;
    struct Case {
        const char* what;
        Lines lines;
        ColumnSeparator separator;
        Texts x, y;  // read with a point grid
    };
    const Case cases[] = {
        {"tabs from a spreadsheet", {"x\ty", "1,5\t2,5", "3\t4"}, ColumnSeparator::Tab, {"1.5", "3"}, {"2.5", "4"}},
        {"a Polish CSV", {"x;y", "1,5;2,5", "3;4"}, ColumnSeparator::Semicolon, {"1.5", "3"}, {"2.5", "4"}},
        {"blanks, decimal points", {"1.5 2.5", "3 4"}, ColumnSeparator::Blanks, {"1.5", "3"}, {"2.5", "4"}},
        {"commas, decimal points", {"x,y", "1.5,2.5", "3,4"}, ColumnSeparator::Comma, {"1.5", "3"}, {"2.5", "4"}},
        {"commas and blanks, decimal points", {"1.5, 2.5", "3, 4"}, ColumnSeparator::Comma, {"1.5", "3"}, {"2.5", "4"}},
        {"blanks, decimal commas", {"1,5 2,5", "3,5 4,5", "5,5 6,5"}, ColumnSeparator::Blanks,
         {"1.5", "3.5", "5.5"}, {"2.5", "4.5", "6.5"}},
        {"two blanks, decimal commas, a heading", {"x  y", "1,5  2,5", "3,5  4,5"}, ColumnSeparator::Blanks,
         {"1.5", "3.5"}, {"2.5", "4.5"}},
        {"commas, decimal commas in quotes", {"x,y,uwagi", "\"1,5\",2,a", "3,\"4,25\",\"b, c\""},
         ColumnSeparator::Comma, {"1.5", "3"}, {"2", "4.25"}},
        {"integers between commas", {"1,2", "3,4"}, ColumnSeparator::Comma, {"1", "3"}, {"2", "4"}},
        {"empty cells", {"x;y", "1;2", ";3", "4;", "5;6"}, ColumnSeparator::Semicolon, {"1", "5"}, {"2", "6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dopas::io::DetectSeparator(c.lines), c.separator);
        const dopas::io::ColumnPoints points = ReadColumns(c.lines, '.', 1000);
        EXPECT_EQ(points.xTexts, c.x);
        EXPECT_EQ(points.yTexts, c.y);
    }
}

TEST(ColumnTextTest, RowsWithoutANumberXOrYArePassedOverWhateverColumnsWereCopied) {
    // A sheet of x, y and a note: row 6 without y, row 10 without x.
    Lines threeColumns{"x\ty\tuwagi"};
    Lines twoColumns{"x\ty"};
    for (int row = 1; row <= 30; ++row) {
        const std::string x = row == 10 ? "" : std::to_string(row);
        const std::string y = row == 6 ? "" : std::to_string(2 * row) + ",5";
        threeColumns.push_back(x + "\t" + y + "\tuwaga " + std::to_string(row));
        twoColumns.push_back(x + "\t" + y);
    }
    const dopas::io::ColumnPoints three = ReadColumns(threeColumns, ',', 1000);
    const dopas::io::ColumnPoints two = ReadColumns(twoColumns, ',', 1000);
    EXPECT_EQ(three.xTexts.size(), 28u);
    EXPECT_EQ(three.xTexts, two.xTexts);
    EXPECT_EQ(three.yTexts, two.yTexts);
    EXPECT_EQ(three.skippedLines, (std::vector<long long>{1, 7, 11}));
    EXPECT_EQ(three.badLines, (std::vector<long long>{7, 11}));  // the heading is no row of data
    EXPECT_EQ(two.skippedLines, three.skippedLines);
    EXPECT_EQ(two.badLines, three.badLines);
    EXPECT_EQ(three.xTexts[4], "5");
    EXPECT_EQ(three.yTexts[4], "10,5");
    EXPECT_EQ(three.xTexts[5], "7");  // row 6 passed over

    // A Polish CSV with a text, an empty x and an empty y.
    const dopas::io::ColumnPoints csv = ReadColumns({"x;y", "1;2", "2;abc", "3;4", ";5", "6;", "7;8"}, '.', 1000);
    EXPECT_EQ(csv.xTexts, (Texts{"1", "3", "7"}));
    EXPECT_EQ(csv.yTexts, (Texts{"2", "4", "8"}));
    EXPECT_EQ(csv.skippedLines, (std::vector<long long>{1, 3, 5, 6}));
    EXPECT_EQ(csv.badLines, (std::vector<long long>{3, 5, 6}));

    // Two rows: a pair with an empty cell is passed over by its position.
    const dopas::io::ColumnPoints rows = ReadColumns({"x\t1\t2\t\t4", "y\t5\t6\t7\t8"}, '.', 1000);
    EXPECT_TRUE(rows.twoRows);
    EXPECT_EQ(rows.xTexts, (Texts{"1", "2", "4"}));
    EXPECT_EQ(rows.yTexts, (Texts{"5", "6", "8"}));
    EXPECT_EQ(rows.badLines, (std::vector<long long>{4}));
}

TEST(ColumnTextTest, ALongReadCountsEveryPointPastTheSample) {
    // The separator is chosen from the first lines; the rest are only read.
    Lines sample{"x;y", "1;2"};
    dopas::io::ColumnReader reader(sample, '.', 1000);
    for (const std::string& line : sample) reader.Add(line);
    for (int i = 0; i < 300000; ++i) reader.Add(std::to_string(i) + ";" + std::to_string(i % 7) + ",5");
    reader.Add("koniec");
    const dopas::io::ColumnPoints points = reader.Finish();
    EXPECT_EQ(points.pointsFound, 300001);
    EXPECT_EQ(points.xTexts.size(), 1000u);
    EXPECT_EQ(points.yTexts[1], "0.5");
    EXPECT_EQ(points.skippedLines, (std::vector<long long>{1, 300003}));
}

TEST(ColumnTextTest, OneLongLineIsReadAsPairsOnlyWhenItIsNothingButThem) {
    std::string line;
    for (int i = 0; i < 1500; ++i) line += std::to_string(i) + ",5 " + std::to_string(2 * i) + "  ";
    const dopas::io::ColumnPoints pairs = dopas::io::ReadPairsOfOneLine(line, '.', 1000);
    EXPECT_EQ(pairs.pointsFound, 1500);
    ASSERT_EQ(pairs.xTexts.size(), 1000u);
    EXPECT_EQ(pairs.xTexts[3], "3.5");
    EXPECT_EQ(pairs.yTexts[3], "6");
    EXPECT_TRUE(dopas::io::ReadPairsOfOneLine(line + " 7", '.', 1000).xTexts.empty());  // an odd count
    EXPECT_TRUE(dopas::io::ReadPairsOfOneLine(line + " abc x", '.', 1000).xTexts.empty());
    EXPECT_TRUE(dopas::io::ReadPairsOfOneLine(std::string(5000, '7'), '.', 1000).xTexts.empty());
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
    // Three columns, or more, are columns too: x and y are the first two.
    EXPECT_TRUE(dopas::io::LooksLikeColumns({"x;y;z", "1;2;3", "4;5;6", "7;8;9", "1;2;3", "4;5;6", "7;8;9"}));
    EXPECT_TRUE(dopas::io::LooksLikeColumns({"x,y,uwagi", "\"1,5\",2,a", "3,4,", ",5,b", "6,7,c"}));
    EXPECT_TRUE(dopas::io::LooksLikeColumns({"1,5 2,5", "3,5 4,5"}));
    // A point file: one value per line, also with decimal commas.
    EXPECT_FALSE(dopas::io::LooksLikeColumns({"1", "2", "3", "4"}));
    EXPECT_FALSE(dopas::io::LooksLikeColumns({"1,5", "2", "3,25", "4"}));
    EXPECT_FALSE(dopas::io::LooksLikeColumns({}));
}

// A control character pasted, imported or dropped beside a number is blank,
// as a number's blanks are: the number is read without it, so it never
// reaches a cell or a saved file. DEL is no blank: its row is passed over.
TEST(ColumnTextTest, AControlCharacterBesideANumberIsBlankAndNeverKept) {
    struct Case {
        const char* what;
        Lines lines;
        Texts x, y;
        std::vector<long long> skipped;
    };
    const Case cases[] = {
        {"tabs", {"1\x01\t2", "\x02" "3\t4\x1f"}, {"1", "3"}, {"2", "4"}, {}},
        {"semicolons", {"1\x01;2", "3;\x1b" "4"}, {"1", "3"}, {"2", "4"}, {}},
        {"blanks: a control character separates like a space", {"1\x01" "2", "3 4\x02"}, {"1", "3"}, {"2", "4"}, {}},
        {"quoted", {"\"1\x01\";2", "3;4"}, {"1", "3"}, {"2", "4"}, {}},
        {"DEL is no blank", {"1\x7f\t2", "3\t4"}, {"3"}, {"4"}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const dopas::io::ColumnPoints points = ReadColumns(c.lines, '.', 1000);
        EXPECT_EQ(points.xTexts, c.x);
        EXPECT_EQ(points.yTexts, c.y);
        EXPECT_EQ(points.skippedLines, c.skipped);
    }
    // One value into one cell, and one long line of pairs.
    EXPECT_EQ(dopas::io::CellValue("1\x01", '.'), "1");
    EXPECT_EQ(dopas::io::CellValue("\x02" "2,5\x03", '.'), "2.5");
    EXPECT_EQ(dopas::io::CellValue("\x01" "abc\x01", '.'), "abc");
    const dopas::io::ColumnPoints pairs = dopas::io::ReadPairsOfOneLine("1 2\x01" "3 4\x02", '.', 1000);
    EXPECT_EQ(pairs.xTexts, (Texts{"1", "3"}));
    EXPECT_EQ(pairs.yTexts, (Texts{"2", "4"}));
}

TEST(ColumnTextTest, DecodesUtf8AndCodePage1250) {
    EXPECT_EQ(dopas::io::DecodeText("\xEF\xBB\xBFx;y"), "x;y");
    EXPECT_EQ(dopas::io::DecodeText("odchy\xC5\x82ka"), "odchy\xC5\x82ka");
    EXPECT_EQ(dopas::io::DecodeText("odchy\xB3ka"), "odchy\xC5\x82ka");
}

}  // namespace
