#include "config/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Errors.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

using dopas::config::Settings;

TEST(SettingsTest, StartUpReadsBothKeysWithTheirDefaultsAndCreatesNothing) {
    struct Case {
        const char* what;
        const char* ini;  // nullptr: no file
        bool series;
        bool check;
    };
    const Case cases[] = {
        {"no file", nullptr, true, true},
        {"both off", "[Ustawienia]\r\nDane=0\r\nWersja=0\r\n", false, false},
        {"not numbers", "[Ustawienia]\r\nDane=abc\r\nWersja=\r\n", true, true},
        {"other section", "[Inne]\r\nDane=0\r\n", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.ini) dir.Write("dopas.ini", c.ini);
        Settings settings(dir.File(""));
        EXPECT_EQ(settings.FilePath(), dir.File("dopas.ini"));
        EXPECT_EQ(settings.LoadAtStartUp(), c.check);
        EXPECT_EQ(settings.SeriesLayout(), c.series);
        EXPECT_EQ(settings.ReadVersionCheck(), c.check);
        EXPECT_EQ(TempDir::Read(dir.File("dopas.ini")), c.ini ? c.ini : "");
    }
}

TEST(SettingsTest, WritesKeepOtherLinesAndTheLayoutTakesEffectOnlyOnceWritten) {
    TempDir dir;
    dir.Write("dopas.ini", "[Inne]\r\nA=7\r\n");
    Settings settings(dir.File("").substr(0, dir.File("").size() - 1));  // a folder without its '/'
    settings.WriteSeriesLayout(false);
    settings.WriteVersionCheck(true);
    EXPECT_FALSE(settings.SeriesLayout());
    EXPECT_EQ(TempDir::Read(dir.File("dopas.ini")), "[Inne]\r\nA=7\r\n[Ustawienia]\r\nDane=0\r\nWersja=1\r\n");

    // A folder below a regular file cannot hold the file: nothing changes.
    Settings broken(dir.Write("blocker", "x"));
    EXPECT_THROW(broken.WriteSeriesLayout(false), dopas::EIniFileException);
    EXPECT_TRUE(broken.SeriesLayout());
}

// A system-wide install: the executable's folder is not writable. Run as
// an ordinary user where the test runs as root, who may write anywhere.
TEST(SettingsTest, AnUnwritableExecutableFolderKeepsTheSettingsInTheUsersFolder) {
    TempDir dir;
    const std::string exeDir = dir.File("bin");
    const std::string userDir = dir.File("home/.config/Dopasowik");
    std::filesystem::create_directories(exeDir);
    std::filesystem::permissions(dir.File(""), std::filesystem::perms::all);  // the user makes home/ below it
    std::filesystem::permissions(exeDir, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                             std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                             std::filesystem::perms::others_exec);
    std::string whyNot;
    const std::optional<std::string> outcome = dopas::test::AsOrdinaryUser(
        [&]() -> std::string {
            Settings settings(exeDir, userDir);
            if (settings.FilePath() != userDir + "/dopas.ini") return "file at " + settings.FilePath();
            if (!settings.LoadAtStartUp()) return "not the defaults";
            settings.WriteVersionCheck(false);
            Settings again(exeDir, userDir);
            return again.LoadAtStartUp() ? "not written" : "ok";
        },
        whyNot);
    if (!outcome) GTEST_SKIP() << "cannot run as an ordinary user: " << whyNot;
    EXPECT_EQ(*outcome, "ok");
    EXPECT_EQ(TempDir::Read(userDir + "/dopas.ini"), "[Ustawienia]\r\nWersja=0\r\n");

    // A file beside the executable wins, writable or not.
    dir.Write("bin/dopas.ini", "[Ustawienia]\r\nWersja=1\r\n");
    EXPECT_EQ(Settings(exeDir, userDir).FilePath(), exeDir + "/dopas.ini");
    // A writable executable's folder keeps the file there.
    EXPECT_EQ(Settings(userDir, exeDir).FilePath(), userDir + "/dopas.ini");
}

}  // namespace
