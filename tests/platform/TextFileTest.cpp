#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/Errors.h"
#include "support/Unprivileged.h"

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
    Lines Entries() const { return EntriesOf(dir_); }
    static Lines EntriesOf(const fs::path& folder) {
        Lines names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // "ok", or "exception: " and the message of the error `action` threw.
    static std::string Outcome(const std::function<void()>& action) {
        try {
            action();
            return "ok";
        } catch (const std::exception& e) {
            return std::string("exception: ") + e.what();
        }
    }
    static std::string CreateError(const std::string& path, const std::string& reason) {
        return "exception: Cannot create file \"" + path + "\". " + reason;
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
    EXPECT_THROW(dopas::ForEachLine(dir_.string(), 10, noLines), EFOpenError);  // a folder is no file to read

    // Only an ordinary file is read; a FIFO without a writer is refused at
    // once instead of waiting for one (the alarm ends a test that waits).
    const std::string fifo = PathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct { std::string path; std::string reason; } refused[] = {
        {fifo, dopas::kNotARegularFile},
        {"/dev/null", dopas::kNotARegularFile},
        {dir_.string(), std::strerror(EISDIR)},
    };
    ::alarm(20);
    for (const auto& c : refused) {
        const std::string expected = "exception: Cannot open file \"" + c.path + "\". " + c.reason;
        EXPECT_EQ(Outcome([&] { dopas::ForEachLine(c.path, 10, noLines); }), expected);
        EXPECT_EQ(Outcome([&] { dopas::ReadBytes(c.path); }), expected);
    }
    ::alarm(0);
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

// A link whose file does not exist yet: the save creates that file, as a
// plain write through the link would, and the links stay links. A relative
// link is read from the folder that holds it.
TEST_F(TextFileTest, SavingThroughADanglingLinkCreatesTheFileItNames) {
    fs::create_directory(PathOf("sub"));
    fs::create_symlink("new.txt", PathOf("relative"));
    fs::create_symlink(PathOf("absolute.txt"), PathOf("absolute"));
    fs::create_symlink("sub/hop", PathOf("chain"));
    fs::create_symlink("end.txt", PathOf("sub/hop"));  // sub/end.txt, not end.txt
    const struct { std::string link; std::string created; } cases[] = {
        {"relative", "new.txt"}, {"absolute", "absolute.txt"}, {"chain", "sub/end.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        dopas::WriteBytes(PathOf(c.link), "saved " + c.link);
        EXPECT_TRUE(fs::is_symlink(PathOf(c.link)));
        EXPECT_EQ(Get(PathOf(c.created)), "saved " + c.link);
    }
    EXPECT_EQ(Entries(), (Lines{"absolute", "absolute.txt", "chain", "new.txt", "relative", "sub"}));
    EXPECT_EQ(EntriesOf(PathOf("sub")), (Lines{"end.txt", "hop"}));

    // Links in a ring name no file: the save is refused and the links stay.
    fs::create_symlink("ring2", PathOf("ring1"));
    fs::create_symlink("ring1", PathOf("ring2"));
    EXPECT_EQ(Outcome([&] { dopas::WriteBytes(PathOf("ring1"), "x"); }),
              CreateError(PathOf("ring1"), std::strerror(ELOOP)));
    EXPECT_TRUE(fs::is_symlink(PathOf("ring1")));
}

// A FIFO, a device, or a link to one is never written: the save is refused
// at once, without waiting for a reader (the alarm ends a test that waits),
// and the FIFO stays.
TEST_F(TextFileTest, AFifoOrDeviceIsRefusedWithoutWaiting) {
    const std::string fifo = PathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, PathOf("to-fifo"));
    ::alarm(20);
    for (const std::string& path : {fifo, PathOf("to-fifo"), std::string("/dev/null")}) {
        EXPECT_EQ(Outcome([&] { dopas::WriteLines(path, {"1"}); }), CreateError(path, dopas::kNotARegularFile));
    }
    ::alarm(0);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(Entries(), (Lines{"fifo", "to-fifo"}));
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

// Permission bits bind only a user other than root: run as root, the
// saves are made by a child process that has become "nobody".
TEST_F(TextFileTest, PermissionsOfTheUser) {
    ASSERT_TRUE(dopas::test::GiveToOrdinaryUser(dir_.string()));
    const std::string readOnly = PathOf("read-only.txt");
    Put(readOnly, "keep");
    ASSERT_TRUE(dopas::test::GiveToOrdinaryUser(readOnly));
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const std::string writable = PathOf("writable.txt");
    Put(writable, "old");
    ASSERT_TRUE(dopas::test::GiveToOrdinaryUser(writable));

    std::string whyNot;
    const auto denied = dopas::test::AsOrdinaryUser([&] {
        return Outcome([&] { dopas::WriteLines(readOnly, {"1"}); });
    }, whyNot);
    if (!denied) GTEST_SKIP() << "cannot save as an ordinary user: " << whyNot;
    EXPECT_EQ(*denied, CreateError(readOnly, std::strerror(EACCES)));
    EXPECT_EQ(Get(readOnly), "keep");

    // A writable file in a folder that takes no new file is rewritten in
    // place, longer or shorter; a new file there cannot be made.
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    const auto inPlace = dopas::test::AsOrdinaryUser([&] {
        std::string log = Outcome([&] { dopas::WriteLines(writable, {"new", "and longer"}); });
        log += "|" + Get(writable);
        log += "|" + Outcome([&] { dopas::WriteLines(writable, {"new"}); });
        log += "|" + Get(writable);
        log += "|" + Outcome([&] { dopas::WriteLines(PathOf("fresh.txt"), {"1"}); });
        return log;
    }, whyNot);
    ASSERT_TRUE(inPlace) << whyNot;
    EXPECT_EQ(*inPlace, "ok|new\r\nand longer\r\n|ok|new\r\n|" +
                           CreateError(PathOf("fresh.txt"), std::strerror(EACCES)));
    EXPECT_EQ(Get(writable), "new\r\n");

    // In place, a write that could stop half way is not begun: here the
    // file size limit, which the new contents would pass.
    const auto limited = dopas::test::AsOrdinaryUser([&] {
        rlimit saved {};
        if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) return std::string("getrlimit failed");
        rlimit limit = saved;
        limit.rlim_cur = 100;
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("setrlimit failed");
        const std::string outcome = Outcome([&] { dopas::WriteBytes(writable, std::string(100000, 'n')); });
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        return outcome;
    }, whyNot);
    ASSERT_TRUE(limited) << whyNot;
    EXPECT_EQ(*limited, CreateError(writable, std::strerror(EFBIG)));
    EXPECT_EQ(Get(writable), "new\r\n");
    EXPECT_EQ(Entries(), (Lines{"read-only.txt", "writable.txt"}));
}

// The same rewrite in place on a disk that is full: the old file must stay
// as it was, byte for byte, rather than be cut and half written. A small
// tmpfs is the full disk.
TEST_F(TextFileTest, ASaveInPlaceOnAFullDiskLeavesThePreviousFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string disk = PathOf("disk");
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    const struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);

    // A folder of root's that "nobody" may not add to, holding nobody's
    // file of 100 points.
    const std::string folder = disk + "/read-only";
    fs::create_directory(folder);
    const std::string old = folder + "/old.txt";
    std::string previous;
    for (int i = 0; i < 200; ++i) previous += std::to_string(i) + ",25\r\n";
    Put(old, previous);
    ASSERT_TRUE(dopas::test::GiveToOrdinaryUser(old));
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    std::string thousandPoints;
    for (int i = 0; i < 2000; ++i) thousandPoints += std::to_string(i * 7) + ",125\r\n";

    // Fill the disk to the last byte.
    const std::string filler = disk + "/filler";
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(4096, 'f');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }
    struct statvfs space {};
    ASSERT_EQ(::statvfs(disk.c_str(), &space), 0);
    ASSERT_EQ(space.f_bavail, 0u);

    std::string whyNot;
    const auto full = dopas::test::AsOrdinaryUser([&] {
        return Outcome([&] { dopas::WriteBytes(old, thousandPoints); });
    }, whyNot);
    if (!full) GTEST_SKIP() << "cannot save as an ordinary user: " << whyNot;
    EXPECT_EQ(*full, CreateError(old, std::strerror(ENOSPC)));
    EXPECT_EQ(Get(old), previous);
    EXPECT_EQ(EntriesOf(folder), (Lines{"old.txt"}));

    // With room again the same save is made in place.
    fs::resize_file(filler, 0);
    const auto roomy = dopas::test::AsOrdinaryUser([&] {
        return Outcome([&] { dopas::WriteBytes(old, thousandPoints); });
    }, whyNot);
    ASSERT_TRUE(roomy) << whyNot;
    EXPECT_EQ(*roomy, "ok");
    EXPECT_EQ(Get(old), thousandPoints);
}

}  // namespace
