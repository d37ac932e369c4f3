#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Errors.h"

namespace {

namespace fs = std::filesystem;
using dopas::Cp1250ToUtf8;
using dopas::EFCreateError;
using dopas::EFOpenError;
using dopas::SplitLines;
using dopas::Utf8ToCp1250;
using Lines = std::vector<std::string>;

// "odchyłka" in UTF-8 and in code page 1250, where "ł" is the byte 0xB3.
const std::string kOdchylkaUtf8 = "odchy\xc5\x82ka";
const std::string kOdchylka1250 = "odchy\xb3ka";

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dopas-textfile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Names in the folder, to see that no temporary file stays behind.
    Lines Entries() const {
        Lines names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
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

    fs::path dir_;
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

TEST_F(TextFileTest, SplitsLinesByTheLineRules) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(SplitLines(c.text), c.lines);
        const std::string path = PathOf("lines.txt");
        Put(path, c.text);
        EXPECT_EQ(Stream(path), c.lines);
    }
}

// Streaming reads the file in pieces: a CR LF torn apart by a piece
// boundary is still one line end. With the pairs at odd offsets every
// power-of-two boundary falls between the CR and the LF.
TEST_F(TextFileTest, StreamingJoinsCrLfAcrossBufferBoundaries) {
    std::string text = "x";
    for (int i = 0; i < 200000; ++i) text += "\r\n";
    const std::string path = PathOf("pairs.txt");
    Put(path, text);
    const Lines lines = Stream(path);
    ASSERT_EQ(lines.size(), 200000u);
    EXPECT_EQ(lines[0], "x");
    EXPECT_TRUE(std::all_of(lines.begin() + 1, lines.end(), [](const std::string& l) { return l.empty(); }));

    std::string mixed;
    const char* ends[] = {"\r\n", "\n", "\r", "\r\n\r\n"};
    for (int i = 0; i < 100000; ++i) mixed += std::string(static_cast<size_t>(i % 37), 'a' + i % 26) + ends[i % 4];
    Put(path, mixed);
    EXPECT_EQ(Stream(path), SplitLines(mixed));
}

TEST_F(TextFileTest, StreamingStopsWhenAsked) {
    const std::string path = PathOf("stop.txt");
    Put(path, "1\n2\n3\n4\n");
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
TEST_F(TextFileTest, StreamingKeepsOnlyTheFirstBytesOfALongLine) {
    struct Line {
        std::string text;
        bool cut;
        bool operator==(const Line&) const = default;
    };
    const auto capped = [this](const std::string& text, size_t maxKept) {
        const std::string path = PathOf("long.txt");
        Put(path, text);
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

TEST_F(TextFileTest, ReadingAFileThatCannotBeOpened) {
    const auto noLines = [](long long, std::string_view, bool) { return true; };
    const std::string missing = PathOf("missing.txt");
    try {
        dopas::ForEachLine(missing, 10, noLines);
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.what(), "Cannot open file \"" + missing + "\". " + std::strerror(ENOENT));
    }
    EXPECT_THROW(dopas::ForEachLine(dir_.string(), 10, noLines), EFOpenError);  // a folder opens but cannot be read
}

TEST_F(TextFileTest, CodePage1250RoundTrip) {
    EXPECT_EQ(Utf8ToCp1250(kOdchylkaUtf8), kOdchylka1250);
    EXPECT_EQ(Cp1250ToUtf8(kOdchylka1250), kOdchylkaUtf8);
    const std::string polish = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ€„”";
    EXPECT_EQ(Utf8ToCp1250(polish).size(), 21u);
    EXPECT_EQ(Cp1250ToUtf8(Utf8ToCp1250(polish)), polish);
}

TEST_F(TextFileTest, WhatCodePage1250CannotHoldBecomesAQuestionMark) {
    const struct { std::string utf8; std::string cp1250; } cases[] = {
        {"a中b", "a?b"},
        {"\xf0\x9f\x98\x80!", "?!"},      // a character outside the basic plane
        {"x\xff" "y", "x?y"},             // a byte that is no UTF-8
        {"\xe4\xb8", "?"},                // a sequence cut short at the end
        {"\xc5" "a", "?a"},               // a lead byte without its follower
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.utf8));
        EXPECT_EQ(Utf8ToCp1250(c.utf8), c.cp1250);
    }
    EXPECT_EQ(Cp1250ToUtf8("a\x81" "b"), "a?b");  // a byte 1250 leaves undefined
}

TEST_F(TextFileTest, WriteLinesEndsEveryLineWithCrLf) {
    const std::string path = PathOf("out.txt");
    Put(path, std::string(1000, 'z'));  // a longer previous file is replaced whole
    dopas::WriteLines(path, {kOdchylkaUtf8, "", "1,5", "中"});
    EXPECT_EQ(Get(path), kOdchylka1250 + "\r\n\r\n1,5\r\n?\r\n");
    dopas::WriteLines(path, {});
    EXPECT_EQ(Get(path), "");
    EXPECT_EQ(Entries(), (Lines{"out.txt"}));
}

TEST_F(TextFileTest, ReplacementKeepsPermissionBitsAndWritesThroughLinks) {
    const std::string path = PathOf("kept.txt");
    Put(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    dopas::WriteBytes(path, "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const std::string link = PathOf("link.txt");
    fs::create_symlink(path, link);
    dopas::WriteBytes(link, "through");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Get(path), "through");
    EXPECT_EQ(Entries(), (Lines{"kept.txt", "link.txt"}));
}

TEST_F(TextFileTest, AFileThatCannotBeCreatedReportsTheSystemsReason) {
    Put(PathOf("plain"), "x");
    const struct { std::string path; int error; } cases[] = {
        {PathOf("no-such-folder/out.txt"), ENOENT},
        {PathOf("plain/out.txt"), ENOTDIR},
        {dir_.string(), EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            dopas::WriteLines(c.path, {"1"});
            ADD_FAILURE() << "no error";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.what(), "Cannot create file \"" + c.path + "\". " + std::strerror(c.error));
        }
    }
    EXPECT_EQ(Entries(), (Lines{"plain"}));
}

// A write that fails half way (here: the file size limit) leaves the
// previous file as it was and no temporary file behind.
TEST_F(TextFileTest, AFailedWriteLeavesThePreviousFileWhole) {
    const std::string path = PathOf("whole.txt");
    Put(path, "previous content");
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    EXPECT_THROW(dopas::WriteBytes(path, std::string(100000, 'n')), EFCreateError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(Get(path), "previous content");
    EXPECT_EQ(Entries(), (Lines{"whole.txt"}));
}

// Permission bits bind only a user other than root.
TEST_F(TextFileTest, PermissionsOfTheUser) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes regardless of permission bits";
    const std::string readOnly = PathOf("read-only.txt");
    Put(readOnly, "keep");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    try {
        dopas::WriteLines(readOnly, {"1"});
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.what(), "Cannot create file \"" + readOnly + "\". " + std::strerror(EACCES));
    }
    EXPECT_EQ(Get(readOnly), "keep");

    // A writable file in a folder that takes no new file is rewritten in
    // place; a new file there cannot be made.
    const std::string writable = PathOf("writable.txt");
    Put(writable, "old");
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    dopas::WriteLines(writable, {"new"});
    EXPECT_EQ(Get(writable), "new\r\n");
    EXPECT_THROW(dopas::WriteLines(PathOf("fresh.txt"), {"1"}), EFCreateError);
}

}  // namespace
