#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Errors.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using dopas::EIniFileException;
using dopas::IniFile;

class IniFileTest : public ::testing::Test {
protected:
    void Put(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
    std::string Get() const { return TempDir::Read(path_); }

    TempDir dir_;
    std::string path_ = dir_.File("dopas.ini");
};

TEST_F(IniFileTest, FirstWritesMakeTheSectionAndAppendKeys) {
    IniFile ini(path_);
    ini.WriteBool("Ustawienia", "Dane", true);
    EXPECT_EQ(Get(), "[Ustawienia]\r\nDane=1\r\n");
    ini.WriteBool("Ustawienia", "Wersja", false);
    EXPECT_EQ(Get(), "[Ustawienia]\r\nDane=1\r\nWersja=0\r\n");
    EXPECT_TRUE(ini.FindBool("Ustawienia", "Dane").value_or(false));
    EXPECT_FALSE(ini.FindBool("Ustawienia", "Wersja").value_or(true));
    ini.WriteBool("Ustawienia", "Dane", false);
    EXPECT_EQ(Get(), "[Ustawienia]\r\nDane=0\r\nWersja=0\r\n");
}

// Text values: read as they stand (blanks around them dropped), written in
// place; a missing key is told apart from any value; a value that would
// not read back the same is refused, the file unchanged.
TEST_F(IniFileTest, TextValuesAndMissingKeys) {
    Put("[Ustawienia]\r\nDane=  abc  \r\nWersja=0\r\n");
    IniFile ini(path_);
    EXPECT_EQ(ini.FindString("ustawienia", "DANE"), "abc");
    EXPECT_EQ(ini.FindString("Ustawienia", "Brak"), std::nullopt);
    EXPECT_EQ(ini.FindBool("Ustawienia", "Dane"), std::nullopt);
    EXPECT_EQ(ini.FindBool("Ustawienia", "Wersja"), false);
    EXPECT_EQ(ini.FindBool("Ustawienia", "Brak"), std::nullopt);
    ini.WriteString("Foldery", "Ostatni", "/a/b");
    ini.WriteString("Ustawienia", "Dane", "x=y");
    EXPECT_EQ(Get(), "[Ustawienia]\r\nDane=x=y\r\nWersja=0\r\n[Foldery]\r\nOstatni=/a/b\r\n");
    for (const char* bad : {"a\nb", "a\rb", " a", "a "}) {
        EXPECT_THROW(ini.WriteString("Foldery", "Ostatni", bad), EIniFileException) << bad;
    }
    EXPECT_EQ(ini.FindString("Foldery", "Ostatni"), "/a/b");
    EXPECT_EQ(IniFile(dir_.File("none.ini")).FindBool("Ustawienia", "Dane"), std::nullopt);
}

TEST_F(IniFileTest, ReadingWithoutAFileGivesTheDefaultAndCreatesNothing) {
    const IniFile ini(path_);
    EXPECT_TRUE(ini.FindBool("Ustawienia", "Dane").value_or(true));
    EXPECT_FALSE(ini.FindBool("Ustawienia", "Dane").value_or(false));
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_TRUE(IniFile(dir_.Path()).FindBool("Ustawienia", "Dane").value_or(true));  // a folder: unreadable
}

// Each value is read once with each default, so that "the default" and
// "true"/"false" are told apart.
TEST_F(IniFileTest, ReadsValuesAsWholeNumbers) {
    enum Expect { False, True, Default };
    const struct { const char* line; Expect expect; } cases[] = {
        {"Dane=abc", Default},    {"Dane=", Default},       {"Dane=2", True},
        {"Dane=0", False},        {"Dane= 1 ", True},       {"Dane=-1", True},
        {"Dane=+0", False},       {"Dane=$0", False},       {"Dane=$1F", True},
        {"Dane=0x10", True},      {"Dane=0X0", False},      {"Dane=0x", Default},
        {"Dane=$", Default},      {"Dane=1.5", Default},    {"Dane=1 2", Default},
        {"Dane=2147483647", True}, {"Dane=2147483648", Default}, {"Dane=-2147483648", True},
        {"Dane=$FFFFFFFF", True}, {"Dane=$100000000", Default}, {"Dane=\"0\"", False},
        {"  dane  =  0", False},  {"DANE=0", False},        {"Danex=0", Default},
        {"Dane", Default},        {"; Dane=0", Default},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Put(std::string("[Ustawienia]\r\n") + c.line + "\r\n");
        const IniFile ini(path_);
        EXPECT_EQ(ini.FindBool("Ustawienia", "Dane").value_or(true), c.expect != False);
        EXPECT_EQ(ini.FindBool("Ustawienia", "Dane").value_or(false), c.expect == True);
    }
}

TEST_F(IniFileTest, FindsTheKeyOnlyInItsSection) {
    const IniFile ini(path_);
    const struct { const char* file; bool value; } cases[] = {
        {"Dane=0\r\n[Ustawienia]\r\n", true},                   // before any section
        {"[Inne]\r\nDane=0\r\n[Ustawienia]\r\nWersja=0\r\n", true},
        {"[ustawienia]\nDANE=0\n", false},
        {"[ Ustawienia ]\rDane=0", false},
        {"[Ustawienia]\r\nDane=0\r\n[Ustawienia]\r\nDane=1\r\n", false},  // the first counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Put(c.file);
        EXPECT_EQ(ini.FindBool("Ustawienia", "Dane").value_or(true), c.value);
    }
}

TEST_F(IniFileTest, WritingKeepsEveryOtherLineInPlace) {
    Put("; comment\n[Other]\nDane=0\n\n[Ustawienia]\r\nWersja=2\r\n\r\n[Last]\nx=y");
    IniFile ini(path_);
    ini.WriteBool("Ustawienia", "Dane", true);
    ini.WriteBool("Ustawienia", "Wersja", true);
    EXPECT_EQ(Get(), "; comment\n[Other]\nDane=0\n\n[Ustawienia]\r\nWersja=1\r\nDane=1\r\n\r\n[Last]\nx=y");
}

TEST_F(IniFileTest, WritingMatchesNamesWithoutRegardToCase) {
    Put("[ustawienia]\r\nDANE=abc\r\n");
    IniFile ini(path_);
    ini.WriteBool("Ustawienia", "Dane", true);
    EXPECT_EQ(Get(), "[ustawienia]\r\nDANE=1\r\n");
}

TEST_F(IniFileTest, ANewSectionStartsOnALineOfItsOwn) {
    Put("[Other]\r\nk=v");
    IniFile ini(path_);
    ini.WriteBool("Ustawienia", "Dane", false);
    EXPECT_EQ(Get(), "[Other]\r\nk=v\r\n[Ustawienia]\r\nDane=0\r\n");

    Put("[Ustawienia]");
    ini.WriteBool("Ustawienia", "Dane", true);
    EXPECT_EQ(Get(), "[Ustawienia]\r\nDane=1\r\n");
}

TEST_F(IniFileTest, AFileThatCannotBeWritten) {
    dir_.Write("plain", "x");
    for (const std::string& path : {dir_.File("missing/dopas.ini"), dir_.File("plain/dopas.ini"),
                                    dir_.Path()}) {
        SCOPED_TRACE(path);
        try {
            IniFile(path).WriteBool("Ustawienia", "Dane", true);
            ADD_FAILURE() << "no error";
        } catch (const EIniFileException& e) {
            EXPECT_EQ(e.what(), "Unable to write to " + path);
        }
    }
}

// An existing file that cannot be read must not be replaced by one holding
// only the written key. Root reads regardless of permission bits: run as
// root, the write is made by a child process that has become "nobody".
TEST_F(IniFileTest, AnUnreadableFileIsNotOverwritten) {
    Put("[Ustawienia]\r\nWersja=0\r\n");
    ASSERT_TRUE(dopas::test::GiveToOrdinaryUser(dir_.Path()));
    ASSERT_TRUE(dopas::test::GiveToOrdinaryUser(path_));
    ASSERT_EQ(::chmod(path_.c_str(), 0200), 0);
    std::string whyNot;
    const auto outcome = dopas::test::AsOrdinaryUser([&] {
        try {
            IniFile(path_).WriteBool("Ustawienia", "Dane", true);
            return std::string("written");
        } catch (const EIniFileException& e) {
            return std::string(e.what());
        }
    }, whyNot);
    if (!outcome) GTEST_SKIP() << "cannot write as an ordinary user: " << whyNot;
    EXPECT_EQ(*outcome, "Unable to write to " + path_);
    ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
    EXPECT_EQ(Get(), "[Ustawienia]\r\nWersja=0\r\n");
}

// A FIFO or a device as the settings file gives the defaults at once (the
// alarm ends a test that waits) and is never written.
TEST_F(IniFileTest, WhatIsNoOrdinaryFileGivesTheDefaultsWithoutWaiting) {
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    const std::string zero = dir_.File("zero.ini");
    fs::create_symlink("/dev/zero", zero);
    ::alarm(20);
    for (const std::string& path : {path_, zero}) {
        SCOPED_TRACE(path);
        IniFile ini(path);
        EXPECT_TRUE(ini.FindBool("Ustawienia", "Dane").value_or(true));
        EXPECT_FALSE(ini.FindBool("Ustawienia", "Dane").value_or(false));
        EXPECT_THROW(ini.WriteBool("Ustawienia", "Dane", true), EIniFileException);
    }
    ::alarm(0);
    EXPECT_TRUE(fs::is_fifo(path_));
    EXPECT_TRUE(fs::is_symlink(zero));
}

// Only the lines that end within the first IniFile::kMaxBytes are read; a
// line the limit cuts is not read at all ("Wersja=1" of "Wersja=10" would
// read as true). A longer file is never written: that would cut it.
TEST_F(IniFileTest, ReadsOnlyTheHeadOfALongFileAndNeverWritesIt) {
    const std::string head = "[Ustawienia]\r\nDane=0\r\n";
    const std::string padding(IniFile::kMaxBytes - head.size() - 10, ';');
    const std::string cutAtTheLimit = head + padding + "\r\nWersja=10\r\n";
    ASSERT_EQ(cutAtTheLimit.find("Wersja=1"), IniFile::kMaxBytes - 8);
    Put(cutAtTheLimit);
    IniFile ini(path_);
    EXPECT_FALSE(ini.FindBool("Ustawienia", "Dane").value_or(true));
    EXPECT_FALSE(ini.FindBool("Ustawienia", "Wersja").value_or(false));
    EXPECT_TRUE(ini.FindBool("Ustawienia", "Wersja").value_or(true));
    EXPECT_THROW(ini.WriteBool("Ustawienia", "Dane", true), EIniFileException);
    EXPECT_THROW(ini.WriteBool("Ustawienia", "Nowy", true), EIniFileException);
    EXPECT_TRUE(Get() == cutAtTheLimit) << "the file was changed";

    // A file of exactly the limit is read and written whole.
    const std::string atTheLimit = head + padding + "\r\nWersja=1";
    ASSERT_EQ(atTheLimit.size(), IniFile::kMaxBytes);
    Put(atTheLimit);
    EXPECT_TRUE(ini.FindBool("Ustawienia", "Wersja").value_or(false));
    ini.WriteBool("Ustawienia", "Wersja", false);
    EXPECT_TRUE(Get() == head + padding + "\r\nWersja=0") << "the file is not the one written";
}

// The cost of reading does not grow with the file: a file of 2 GiB (sparse,
// so it takes no disk) is read in a child process limited to 512 MiB of
// address space, where reading it whole would fail.
TEST_F(IniFileTest, AHugeFileIsReadInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    Put("[Ustawienia]\r\nDane=0\r\n");
    fs::resize_file(path_, 2ULL << 30);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{512ULL << 20, 512ULL << 20};
        ::alarm(60);
        int code = 3;  // no limit
        if (::setrlimit(RLIMIT_AS, &limit) == 0) {
            try {
                const IniFile ini(path_);
                code = !ini.FindBool("Ustawienia", "Dane").value_or(true) &&
                               ini.FindBool("Ustawienia", "Wersja").value_or(true)
                           ? 0
                           : 1;
            } catch (...) {
                code = 2;
            }
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    const char* const outcomes[] = {"", "wrong values", "an error (out of memory)", "cannot set the limit"};
    EXPECT_EQ(WEXITSTATUS(status), 0) << outcomes[std::min(WEXITSTATUS(status), 3)];
}

}  // namespace
