#include "io/PointFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/Errors.h"
#include "platform/FileHandle.h"
#include "support/TempDir.h"

namespace {

using dopas::io::PointFileContents;
using dopas::io::ReadPointFile;
using dopas::io::ReadPointStream;
using dopas::io::WritePointFile;
using Texts = std::vector<std::string>;

constexpr bool kSeries = true;
constexpr bool kAlternating = false;

// A file whose line k (from 1) holds the text of k, `count` lines.
std::string NumberedLines(int count) {
    std::string bytes;
    for (int k = 1; k <= count; ++k) bytes += std::to_string(k) + "\r\n";
    return bytes;
}

class PointFileTest : public testing::Test {
protected:
    PointFileContents Read(const std::string& bytes, bool seriesLayout) {
        return ReadPointFile(dir_.Write("points.txt", bytes), seriesLayout);
    }
    TempDir dir_;
};

TEST_F(PointFileTest, WritesThreePointsInEachLayout) {
    const Texts x{"1", "3", "5"};
    const Texts y{"2", "4", "6"};
    const std::string path = dir_.File("out.txt");
    WritePointFile(path, x, y, kSeries);
    EXPECT_EQ(TempDir::Read(path), "1\r\n3\r\n5\r\n2\r\n4\r\n6\r\n");
    WritePointFile(path, x, y, kAlternating);
    EXPECT_EQ(TempDir::Read(path), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
}

TEST_F(PointFileTest, RoundTripKeepsTextsUnchangedInCodePage1250) {
    const Texts x{"1,5", " 2 ", "", "ł"};
    const Texts y{"-3e2", "abc", "7.25", "0"};
    for (const bool layout : {kSeries, kAlternating}) {
        const std::string path = dir_.File("round.txt");
        WritePointFile(path, x, y, layout);
        const PointFileContents read = ReadPointFile(path, layout);
        EXPECT_EQ(read.lineCount, 8);
        EXPECT_EQ(read.pointsInFile, 4);
        EXPECT_EQ(read.xTexts, x);
        EXPECT_EQ(read.yTexts, y);
        EXPECT_NE(TempDir::Read(path).find("\xB3\r\n"), std::string::npos);
    }
}

TEST_F(PointFileTest, TakesEachValueFromItsLayoutsLine) {
    const struct {
        const char* name;
        std::string bytes;
        bool layout;
        long long lineCount;
        Texts x, y;
    } cases[] = {
        {"series", "1\r\n3\r\n5\r\n2\r\n4\r\n6\r\n", kSeries, 6, {"1", "3", "5"}, {"2", "4", "6"}},
        {"alternating", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", kAlternating, 6, {"1", "3", "5"}, {"2", "4", "6"}},
        {"odd count, series: last line unread", NumberedLines(7), kSeries, 7, {"1", "2", "3"}, {"4", "5", "6"}},
        {"odd count, alternating", NumberedLines(7), kAlternating, 7, {"1", "3", "5"}, {"2", "4", "6"}},
        {"alternating file read as series", "x1\ny1\nx2\ny2\n", kSeries, 4, {"x1", "y1"}, {"x2", "y2"}},
        {"empty line counts", "1\n\n3\n4\n", kAlternating, 4, {"1", "3"}, {"", "4"}},
        {"one empty line at the end", "1\n3\n5\n2\n4\n6\n\n", kSeries, 7, {"1", "3", "5"}, {"2", "4", "6"}},
        // Two empty lines make a fourth point: the first y value becomes its x,
        // every y moves one point down, the last two are empty.
        {"two empty lines at the end", "1\n3\n5\n2\n4\n6\n\n\n", kSeries, 8, {"1", "3", "5", "2"}, {"4", "6", "", ""}},
        {"NUL ends the text", std::string("1\n2\n3\n4\0\n5\n6\n", 13), kSeries, 4, {"1", "2"}, {"3", "4"}},
        {"LF", "1\n3\n2\n4\n", kSeries, 4, {"1", "3"}, {"2", "4"}},
        {"CR", "1\r3\r2\r4\r", kSeries, 4, {"1", "3"}, {"2", "4"}},
        {"mixed, no final line end", "1\r\n3\r2\n4", kSeries, 4, {"1", "3"}, {"2", "4"}},
    };
    for (const auto& c : cases) {
        const PointFileContents read = Read(c.bytes, c.layout);
        EXPECT_EQ(read.lineCount, c.lineCount) << c.name;
        EXPECT_EQ(read.pointsInFile, c.lineCount / 2) << c.name;
        EXPECT_EQ(read.xTexts, c.x) << c.name;
        EXPECT_EQ(read.yTexts, c.y) << c.name;
    }
}

TEST_F(PointFileTest, FileOfFewerThanFourLinesGivesNoTexts) {
    for (const int lines : {0, 1, 2, 3}) {
        for (const bool layout : {kSeries, kAlternating}) {
            const PointFileContents read = Read(NumberedLines(lines), layout);
            EXPECT_EQ(read.lineCount, lines);
            EXPECT_EQ(read.pointsInFile, lines / 2);
            EXPECT_TRUE(read.xTexts.empty());
            EXPECT_TRUE(read.yTexts.empty());
        }
    }
}

TEST_F(PointFileTest, LongFileGivesItsFirstThousandPoints) {
    // 2501 lines hold 1250 points: the y values of the series layout start
    // at line 1251, those of the alternating layout stand at even lines.
    // 400001 lines (a few MB) do the same with y values from line 200001.
    const struct {
        int lines;
        bool layout;
        int firstY;
        int yStep;
    } cases[] = {
        {2001, kSeries, 1001, 1}, {2001, kAlternating, 2, 2}, {2501, kSeries, 1251, 1},
        {2501, kAlternating, 2, 2}, {400001, kSeries, 200001, 1}, {400001, kAlternating, 2, 2},
    };
    for (const auto& c : cases) {
        const PointFileContents read = Read(NumberedLines(c.lines), c.layout);
        EXPECT_EQ(read.lineCount, c.lines);
        EXPECT_EQ(read.pointsInFile, c.lines / 2);
        ASSERT_EQ(read.xTexts.size(), 1000u);
        ASSERT_EQ(read.yTexts.size(), 1000u);
        const int xStep = c.layout == kSeries ? 1 : 2;
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(read.xTexts[i], std::to_string(1 + i * xStep)) << c.lines << " " << i;
            ASSERT_EQ(read.yTexts[i], std::to_string(c.firstY + i * c.yStep)) << c.lines << " " << i;
        }
    }
}

TEST_F(PointFileTest, EnormousLinesAreCutToANonNumber) {
    const std::string huge(5'000'000, '7');
    const PointFileContents read = Read("1\n" + huge + "\n3\n" + huge, kAlternating);
    EXPECT_EQ(read.lineCount, 4);
    EXPECT_EQ(read.xTexts, (Texts{"1", "3"}));
    const std::string cut = std::string(dopas::io::kMaxValueBytes, '7') + "…";
    EXPECT_EQ(read.yTexts, (Texts{cut, cut}));

    // A line of exactly the limit is kept whole.
    const std::string longest(dopas::io::kMaxValueBytes, '8');
    EXPECT_EQ(Read("1\n2\n3\n" + longest + "\n", kAlternating).yTexts, (Texts{"2", longest}));

    const PointFileContents oneLine = Read(huge, kSeries);
    EXPECT_EQ(oneLine.lineCount, 1);
    EXPECT_TRUE(oneLine.xTexts.empty());
}

TEST_F(PointFileTest, MissingFileIsAnOpenError) {
    EXPECT_THROW(ReadPointFile(dir_.File("missing.txt"), kSeries), dopas::EFOpenError);
}

// A pipe can be read only once: the command line's reader takes it whole
// into a temporary file first, so both passes see the values. A device
// ends at its first NUL byte; an ordinary file is read from where its
// descriptor stands.
TEST_F(PointFileTest, AStreamIsReadOnce) {
    std::string bytes;  // 1250 points in the series layout: x = k, y = 2k
    for (int k = 1; k <= 1250; ++k) bytes += std::to_string(k) + "\r\n";
    for (int k = 1; k <= 1250; ++k) bytes += std::to_string(2 * k) + "\r\n";
    ASSERT_LT(bytes.size(), 65536u);  // fits the pipe's buffer: written before it is read
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(ends[1]);
    const PointFileContents piped = ReadPointStream(ends[0], "pipe", kSeries);
    ::close(ends[0]);
    EXPECT_EQ(piped.lineCount, 2500);
    EXPECT_EQ(piped.pointsInFile, 1250);
    ASSERT_EQ(piped.xTexts.size(), 1000u);
    EXPECT_EQ(piped.xTexts[999], "1000");
    EXPECT_EQ(piped.yTexts[0], "2");
    EXPECT_EQ(piped.yTexts[999], "2000");

    const dopas::FileHandle zero(::open("/dev/zero", O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(ReadPointStream(zero.Get(), "/dev/zero", kSeries).lineCount, 0);

    const dopas::FileHandle file(::open(dir_.Write("points.txt", "skipped\n1\n2\n3\n4\n").c_str(), O_RDONLY));
    ASSERT_EQ(::lseek(file.Get(), 8, SEEK_SET), 8);
    const PointFileContents rest = ReadPointStream(file.Get(), "points.txt", kAlternating);
    EXPECT_EQ(rest.lineCount, 4);
    EXPECT_EQ(rest.xTexts, (Texts{"1", "3"}));
    EXPECT_EQ(rest.yTexts, (Texts{"2", "4"}));

    EXPECT_THROW(ReadPointStream(dopas::FileHandle(::open(dir_.File("").c_str(), O_RDONLY)).Get(), "dir", kSeries),
                 dopas::EFOpenError);
}

}  // namespace

namespace {

// One replacement for the window's load and dopas-fit: "0" for every text
// the number check refuses, counted in the order the grid is filled, with
// the file line of the first.
TEST(ReplaceNonNumbers, CountsInFillOrderWithTheFirstLine) {
    struct Case {
        const char* what;
        bool seriesLayout;
        long long lineCount;
        std::vector<std::string> x, y;
        long long count, firstLine;
        std::vector<std::string> xAfter, yAfter;
    } cases[] = {
        {"all numbers", true, 4, {"1", "2"}, {"3", "1E400"}, 0, 0, {"1", "2"}, {"3", "1E400"}},
        // Series: all x first, so a bad x at point 2 (line 2) comes before a
        // bad y at point 1 (line 5 of 8).
        {"series", true, 8, {"1", "a", "3", "4"}, {"b", "2", "3", "4"}, 2, 2,
         {"1", "0", "3", "4"}, {"0", "2", "3", "4"}},
        // An odd line count: y starts at line lineCount / 2 + 1 = 3.
        {"series, odd count", true, 5, {"1", "2"}, {"?", "4"}, 1, 3, {"1", "2"}, {"0", "4"}},
        // Alternating: y of point 1 (line 2) before x of point 2 (line 3).
        {"alternating", false, 4, {"1", "x"}, {"y", "4"}, 2, 2, {"1", "0"}, {"0", "4"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        dopas::io::PointFileContents contents;
        contents.lineCount = c.lineCount;
        contents.pointsInFile = c.lineCount / 2;
        contents.xTexts = c.x;
        contents.yTexts = c.y;
        const dopas::io::Replacement r = dopas::io::ReplaceNonNumbers(contents, c.seriesLayout, '.');
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.firstLine, c.firstLine);
        EXPECT_EQ(contents.xTexts, c.xAfter);
        EXPECT_EQ(contents.yTexts, c.yAfter);
    }
    // The separator decides what is a number.
    dopas::io::PointFileContents comma{4, 2, {"1,5", "2.5"}, {"3", "4"}};
    EXPECT_EQ(dopas::io::ReplaceNonNumbers(comma, true, ',').count, 1);
    EXPECT_EQ(comma.xTexts, (std::vector<std::string>{"1,5", "0"}));
}

}  // namespace
