#include "io/CappedLineReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "TempDir.h"

namespace {

using dopas::io::ForEachCappedLine;

struct Line {
    std::string text;
    bool cut;
    bool operator==(const Line&) const = default;
};

class CappedLineReaderTest : public testing::Test {
protected:
    std::string FileWith(const std::string& bytes) { return dir_.Write("lines.txt", bytes); }

    std::vector<Line> Lines(const std::string& bytes, std::size_t maxKept = 1024) {
        std::vector<Line> lines;
        const long long count = ForEachCappedLine(FileWith(bytes), maxKept,
                                                  [&](long long index, std::string_view text, bool cut) {
                                                      EXPECT_EQ(index, static_cast<long long>(lines.size()));
                                                      lines.push_back({std::string(text), cut});
                                                      return true;
                                                  });
        EXPECT_EQ(count, static_cast<long long>(lines.size()));
        return lines;
    }

    TempDir dir_;
};

TEST_F(CappedLineReaderTest, SplitsByTheLineRules) {
    using namespace std::string_literals;
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"\n", {""}},
        {"a\n\n", {"a", ""}},
        {"a\n\n\n", {"a", "", ""}},
        {"\r\n\r\nb", {"", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\nb\0c\nd\n"s, {"a", "b"}},
        {"a\n\0b"s, {"a"}},
        {"\0a\n"s, {}},
        {" 1,5 \t\n", {" 1,5 \t"}},
    };
    for (const auto& c : cases) {
        std::vector<Line> expected;
        for (const auto& text : c.lines) expected.push_back({text, false});
        EXPECT_EQ(Lines(c.bytes), expected) << testing::PrintToString(c.bytes);
    }
}

TEST_F(CappedLineReaderTest, CrLfSplitAcrossReadChunksIsOneLineEnd) {
    // The reader reads 64 KiB at a time: put the CR last in the first chunk.
    for (const std::size_t before : {65535u, 65534u, 65536u}) {
        const std::string first(before, 'x');
        const std::vector<Line> lines = Lines(first + "\r\ny\r\n", 1 << 20);
        ASSERT_EQ(lines.size(), 2u) << before;
        EXPECT_EQ(lines[0], (Line{first, false}));
        EXPECT_EQ(lines[1], (Line{"y", false}));
    }
}

TEST_F(CappedLineReaderTest, KeepsOnlyTheFirstBytesOfALongLine) {
    const std::vector<Line> lines = Lines("12345\n" + std::string(300000, '7') + "\n1234\n", 4);
    EXPECT_EQ(lines, (std::vector<Line>{{"1234", true}, {"7777", true}, {"1234", false}}));
}

TEST_F(CappedLineReaderTest, StopsWhenAsked) {
    int calls = 0;
    const long long count = ForEachCappedLine(FileWith("a\nb\nc\nd\n"), 10, [&](long long index, std::string_view, bool) {
        ++calls;
        return index < 1;
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(count, 2);
}

TEST_F(CappedLineReaderTest, ReportsAFileThatCannotBeRead) {
    const auto noLines = [](long long, std::string_view, bool) { return true; };
    const std::string missing = dir_.File("missing.txt");
    try {
        ForEachCappedLine(missing, 10, noLines);
        FAIL() << "no error";
    } catch (const dopas::EFOpenError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + missing + "\". " + std::strerror(ENOENT));
    }
    EXPECT_THROW(ForEachCappedLine(dir_.File(""), 10, noLines), dopas::EFOpenError);
}

}  // namespace
