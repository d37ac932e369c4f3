#include "platform/LineReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Errors.h"
#include "support/Outcome.h"
#include "support/TempDir.h"

namespace {

using dopas::EFOpenError;
using dopas::SplitLines;
using Lines = std::vector<std::string>;

class LineReaderTest : public ::testing::Test {
protected:
    static Lines Stream(const std::string& path) {
        Lines lines;
        const long long count = dopas::ForEachLine(path, std::string::npos,
                                                   [&](long long index, std::string_view line, bool cut) {
            EXPECT_EQ(index, static_cast<long long>(lines.size()));
            EXPECT_FALSE(cut);
            lines.emplace_back(line);
            return true;
        });
        EXPECT_EQ(count, static_cast<long long>(lines.size()));
        return lines;
    }

    TempDir dir_;
};

const struct LineCase { std::string text; Lines lines; } kLineCases[] = {
    {"", {}},
    {"a", {"a"}},
    {"a\r\nb\r\n", {"a", "b"}},
    {"a\nb\n", {"a", "b"}},
    {"a\rb\r", {"a", "b"}},
    {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
    {"\r\n", {""}},
    {"\n\n", {"", ""}},
    {"a\n\r", {"a", ""}},
    {"a\r\r\nb", {"a", "", "b"}},
    {"1\r\n\r\n2\r\n\r\n\r\n", {"1", "", "2", "", ""}},
    {std::string("a\0b\nc", 5), {"a"}},
    {std::string("a\n\0b\n", 5), {"a"}},
    {std::string("\0abc", 4), {}},
    {std::string("a\r\0\nb", 5), {"a"}},
    {" x \t\n", {" x \t"}},
};

TEST_F(LineReaderTest, SplitsLinesByTheLineRules) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(SplitLines(c.text), c.lines);
        const std::string path = dir_.Write("lines.txt", c.text);
        EXPECT_EQ(Stream(path), c.lines);
    }
}

// Streaming reads the file in pieces: a CR LF torn apart by a piece
// boundary is still one line end. With the pairs at odd offsets every
// power-of-two boundary falls between the CR and the LF.
TEST_F(LineReaderTest, StreamingJoinsCrLfAcrossBufferBoundaries) {
    std::string text = "x";
    for (int i = 0; i < 200000; ++i) text += "\r\n";
    const std::string path = dir_.Write("pairs.txt", text);
    const Lines lines = Stream(path);
    ASSERT_EQ(lines.size(), 200000u);
    EXPECT_EQ(lines[0], "x");
    EXPECT_TRUE(std::all_of(lines.begin() + 1, lines.end(), [](const std::string& l) { return l.empty(); }));

    std::string mixed;
    const char* ends[] = {"\r\n", "\n", "\r", "\r\n\r\n"};
    for (int i = 0; i < 100000; ++i) mixed += std::string(static_cast<size_t>(i % 37), 'a' + i % 26) + ends[i % 4];
    dir_.Write("pairs.txt", mixed);
    EXPECT_EQ(Stream(path), SplitLines(mixed));
}

TEST_F(LineReaderTest, StreamingStopsWhenAsked) {
    const std::string path = dir_.Write("stop.txt", "1\n2\n3\n4\n");
    Lines seen;
    const long long count = dopas::ForEachLine(path, 10, [&](long long, std::string_view line, bool) {
        seen.emplace_back(line);
        return seen.size() < 2;
    });
    EXPECT_EQ(count, 2);
    EXPECT_EQ(seen, (Lines{"1", "2"}));
}

// A capped stream keeps the first bytes of a long line and says it was cut;
// the line rules still hold after the cut, a NUL in the passed-over part
// included, and a line of nothing but passed-over bytes still counts.
TEST_F(LineReaderTest, StreamingKeepsOnlyTheFirstBytesOfALongLine) {
    struct Line {
        std::string text;
        bool cut;
        bool operator==(const Line&) const = default;
    };
    const auto capped = [this](const std::string& text, size_t maxKept) {
        const std::string path = dir_.Write("long.txt", text);
        std::vector<Line> lines;
        dopas::ForEachLine(path, maxKept, [&](long long, std::string_view line, bool cut) {
            lines.push_back({std::string(line), cut});
            return true;
        });
        return lines;
    };
    using L = std::vector<Line>;
    EXPECT_EQ(capped("12345\n" + std::string(300000, '7') + "\r\n1234\n", 4),
              (L{{"1234", true}, {"7777", true}, {"1234", false}}));
    EXPECT_EQ(capped("abcdef\rgh" + std::string("ij\0kl\n", 6), 3), (L{{"abc", true}, {"ghi", true}}));
    EXPECT_EQ(capped("ab\n\ncd", 0), (L{{"", true}, {"", false}, {"", true}}));
    EXPECT_EQ(capped(std::string(65535, 'x') + "\r\ny", 2), (L{{"xx", true}, {"y", false}}));
}

TEST_F(LineReaderTest, ReadingAFileThatCannotBeOpened) {
    const auto noLines = [](long long, std::string_view, bool) { return true; };
    const std::string missing = dir_.File("missing.txt");
    try {
        dopas::ForEachLine(missing, 10, noLines);
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.what(), "Cannot open file \"" + missing + "\". " + std::strerror(ENOENT));
    }
    EXPECT_THROW(dopas::ForEachLine(dir_.File(""), 10, noLines), EFOpenError);  // a folder is no file to read

    // Only an ordinary file is read; a FIFO without a writer is refused at
    // once instead of waiting for one (the alarm ends a test that waits).
    const std::string fifo = dir_.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct { std::string path; std::string reason; } refused[] = {
        {fifo, dopas::kNotARegularFile},
        {"/dev/null", dopas::kNotARegularFile},
        {"/dev/zero", dopas::kNotARegularFile},  // a device that never ends
        {dir_.File(""), std::strerror(EISDIR)},
    };
    ::alarm(20);
    for (const auto& c : refused) {
        const std::string expected = "exception: Cannot open file \"" + c.path + "\". " + c.reason;
        EXPECT_EQ(Outcome([&] { dopas::ForEachLine(c.path, 10, noLines); }), expected);
        EXPECT_EQ(Outcome([&] { dopas::ReadBytes(c.path); }), expected);
    }
    ::alarm(0);
}

}  // namespace
