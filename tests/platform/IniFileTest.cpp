#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Errors.h"

namespace {

namespace fs = std::filesystem;
using dopas::EIniFileException;
using dopas::TIniFile;

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dopas-ini-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "dopas.ini").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    void Put(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
    std::string Get() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(IniFileTest, FirstWritesMakeTheSectionAndAppendKeys) {
    TIniFile ini(path_);
    ini.WriteBool("Ustawienia", "Dane", true);
    EXPECT_EQ(Get(), "[Ustawienia]\r\nDane=1\r\n");
    ini.WriteBool("Ustawienia", "Wersja", false);
    EXPECT_EQ(Get(), "[Ustawienia]\r\nDane=1\r\nWersja=0\r\n");
    EXPECT_TRUE(ini.ReadBool("Ustawienia", "Dane", false));
    EXPECT_FALSE(ini.ReadBool("Ustawienia", "Wersja", true));
    ini.WriteBool("Ustawienia", "Dane", false);
    EXPECT_EQ(Get(), "[Ustawienia]\r\nDane=0\r\nWersja=0\r\n");
}

TEST_F(IniFileTest, ReadingWithoutAFileGivesTheDefaultAndCreatesNothing) {
    const TIniFile ini(path_);
    EXPECT_TRUE(ini.ReadBool("Ustawienia", "Dane", true));
    EXPECT_FALSE(ini.ReadBool("Ustawienia", "Dane", false));
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_TRUE(TIniFile(dir_.string()).ReadBool("Ustawienia", "Dane", true));  // a folder: unreadable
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
        const TIniFile ini(path_);
        EXPECT_EQ(ini.ReadBool("Ustawienia", "Dane", true), c.expect != False);
        EXPECT_EQ(ini.ReadBool("Ustawienia", "Dane", false), c.expect == True);
    }
}

TEST_F(IniFileTest, FindsTheKeyOnlyInItsSection) {
    const TIniFile ini(path_);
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
        EXPECT_EQ(ini.ReadBool("Ustawienia", "Dane", true), c.value);
    }
}

TEST_F(IniFileTest, WritingKeepsEveryOtherLineInPlace) {
    Put("; comment\n[Other]\nDane=0\n\n[Ustawienia]\r\nWersja=2\r\n\r\n[Last]\nx=y");
    TIniFile ini(path_);
    ini.WriteBool("Ustawienia", "Dane", true);
    ini.WriteBool("Ustawienia", "Wersja", true);
    EXPECT_EQ(Get(), "; comment\n[Other]\nDane=0\n\n[Ustawienia]\r\nWersja=1\r\nDane=1\r\n\r\n[Last]\nx=y");
}

TEST_F(IniFileTest, WritingMatchesNamesWithoutRegardToCase) {
    Put("[ustawienia]\r\nDANE=abc\r\n");
    TIniFile ini(path_);
    ini.WriteBool("Ustawienia", "Dane", true);
    EXPECT_EQ(Get(), "[ustawienia]\r\nDANE=1\r\n");
}

TEST_F(IniFileTest, ANewSectionStartsOnALineOfItsOwn) {
    Put("[Other]\r\nk=v");
    TIniFile ini(path_);
    ini.WriteBool("Ustawienia", "Dane", false);
    EXPECT_EQ(Get(), "[Other]\r\nk=v\r\n[Ustawienia]\r\nDane=0\r\n");

    Put("[Ustawienia]");
    ini.WriteBool("Ustawienia", "Dane", true);
    EXPECT_EQ(Get(), "[Ustawienia]\r\nDane=1\r\n");
}

TEST_F(IniFileTest, AFileThatCannotBeWritten) {
    std::ofstream(dir_ / "plain") << "x";
    for (const std::string& path : {(dir_ / "missing" / "dopas.ini").string(), (dir_ / "plain" / "dopas.ini").string(),
                                    dir_.string()}) {
        SCOPED_TRACE(path);
        try {
            TIniFile(path).WriteBool("Ustawienia", "Dane", true);
            ADD_FAILURE() << "no error";
        } catch (const EIniFileException& e) {
            EXPECT_EQ(e.what(), "Unable to write to " + path);
        }
    }
}

// An existing file that cannot be read must not be replaced by one holding
// only the written key.
TEST_F(IniFileTest, AnUnreadableFileIsNotOverwritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads regardless of permission bits";
    Put("[Ustawienia]\r\nWersja=0\r\n");
    ASSERT_EQ(::chmod(path_.c_str(), 0200), 0);
    EXPECT_THROW(TIniFile(path_).WriteBool("Ustawienia", "Dane", true), EIniFileException);
    ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
    EXPECT_EQ(Get(), "[Ustawienia]\r\nWersja=0\r\n");
}

}  // namespace
