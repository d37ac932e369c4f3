// Column files on disk: the lines an export writes and the reading of a
// whole file or of its first lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ColumnText.h"
#include "support/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

TEST(ColumnFileTest, AnExportChoosesItsSeparatorByNameAndDecimalSeparator) {
    struct Case {
        const char* suffix;
        char decimal;
        char column;
    };
    const Case cases[] = {
        {"csv", '.', ','}, {"csv", ',', ';'}, {"tsv", '.', '\t'}, {"txt", ',', '\t'}, {"", ',', ';'}, {"dat", '.', ','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.suffix) + " " + c.decimal);
        EXPECT_EQ(dopas::io::ExportSeparator(c.suffix, c.decimal), c.column);
    }
}

TEST(ColumnFileTest, AnExportWritesNumbersWithTheDecimalSeparatorAndQuotesFieldsHoldingTheSeparator) {
    const Lines x{"1,5", "3", "a,b", "say \"hi\"", "a;b"};
    const Lines y{"2", "-4.25", "", "x", " 7 "};
    EXPECT_EQ(dopas::io::ColumnFileLines(x, y, '.', ','),
              (Lines{"x,y", "1.5,2", "3,-4.25", "\"a,b\",", "\"say \"\"hi\"\"\",x", "a;b,7"}));
    EXPECT_EQ(dopas::io::ColumnFileLines(x, y, ',', ';'),
              (Lines{"x;y", "1,5;2", "3;-4,25", "a,b;", "\"say \"\"hi\"\"\";x", "\"a;b\";7"}));
    EXPECT_EQ(dopas::io::ColumnFileLines(x, y, '.', '\t'),
              (Lines{"x\ty", "1.5\t2", "3\t-4.25", "a,b\t", "\"say \"\"hi\"\"\"\tx", "a;b\t7"}));
    EXPECT_EQ(dopas::io::ColumnFileLines({}, {}, '.', ','), Lines{"x,y"});
}

TEST(ColumnFileTest, AFileIsReadWholeWithItsFirstPointsKeptAndAllCounted) {
    const TempDir dir;
    // Semicolons after more lines than the separator is chosen from would
    // not change the choice; the points beyond the limit are only counted.
    std::string text = "x;y\n";
    for (int i = 0; i < 1500; ++i) text += std::to_string(i) + ";" + std::to_string(i % 7) + ",5\n";
    const std::string path = dir.Write("long.csv", text);
    const dopas::io::ColumnPoints points = dopas::io::ReadColumnFile(path, '.', 1000);
    EXPECT_EQ(points.pointsFound, 1500);
    ASSERT_EQ(points.xTexts.size(), 1000u);
    EXPECT_EQ(points.xTexts[999], "999");
    EXPECT_EQ(points.yTexts[999], "5.5");
    EXPECT_EQ(points.skippedLines, std::vector<long long>{1});
    EXPECT_TRUE(points.badLines.empty());
}

TEST(ColumnFileTest, TheFirstLinesOfAFileAreDecoded) {
    const TempDir dir;
    const std::string path = dir.Write("lines.txt", "\xEF\xBB\xBFx\t\xC4\x85\r\ny\t\xB9\r\n1\t2\n3\t4\n");
    EXPECT_EQ(dopas::io::FirstLines(path, 3), (Lines{"x\t\xC4\x85", "y\t\xC4\x85", "1\t2"}));
    EXPECT_EQ(dopas::io::FirstLines(path, 50).size(), 4u);
}

}  // namespace
