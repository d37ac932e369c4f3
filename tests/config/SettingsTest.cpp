#include "config/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <unistd.h>
#include <vector>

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

// Which file is used, by the environment: the user's configuration folder
// (a relative XDG_CONFIG_HOME or HOME passed over), joined with single
// slashes; the defaults of XDG_CONFIG_DIRS and the installation, each once.
TEST(SettingsTest, FilesFollowTheEnvironment) {
    struct Case {
        const char* what;
        std::optional<std::string> configHome, home, configDirs;
        std::string passwordHome;
        std::string file;  // "" with a problem
        std::vector<std::string> defaults;
    };
    const std::string d = "Dopasowik/dopas.ini";
    const Case cases[] = {
        {"XDG_CONFIG_HOME", "/x/cfg/", "/home/u", std::nullopt, "", "/x/cfg/" + d, {"/etc/xdg/" + d, "/inst/xdg/" + d}},
        {"relative XDG_CONFIG_HOME", "cfg", "/home/u/", "", "", "/home/u/.config/" + d, {"/etc/xdg/" + d, "/inst/xdg/" + d}},
        {"empty XDG_CONFIG_HOME", "", "/home/u", "/a:rel:/b/:/a:/inst/xdg", "", "/home/u/.config/" + d,
         {"/a/" + d, "/b/" + d, "/inst/xdg/" + d}},
        {"HOME unset", std::nullopt, std::nullopt, std::nullopt, "/var/u", "/var/u/.config/" + d,
         {"/etc/xdg/" + d, "/inst/xdg/" + d}},
        {"HOME /", std::nullopt, "/", std::nullopt, "", "/.config/" + d, {"/etc/xdg/" + d, "/inst/xdg/" + d}},
        {"no home at all", std::nullopt, std::nullopt, std::nullopt, "", "", {"/etc/xdg/" + d, "/inst/xdg/" + d}},
        {"relative HOME", std::nullopt, "home", std::nullopt, "", "", {"/etc/xdg/" + d, "/inst/xdg/" + d}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dopas::config::SettingsEnvironment environment;
        environment.configHome = c.configHome;
        environment.home = c.home;
        environment.configDirs = c.configDirs;
        environment.passwordHome = c.passwordHome;
        environment.user = ::geteuid();
        environment.installConfigDir = "/inst/xdg";
        const dopas::config::SettingsFiles files = dopas::config::FindSettingsFiles("/nonexistent/bin/", environment);
        EXPECT_EQ(files.file, c.file);
        EXPECT_EQ(files.defaults, c.defaults);
        EXPECT_EQ(files.makeFolder, !c.file.empty());
        EXPECT_EQ(files.problem.empty(), !c.file.empty());
    }
}

// Without a usable home, or below a file, a write says where the settings
// could not go and why.
TEST(SettingsTest, AWriteThatCannotBeMadeSaysWhereAndWhy) {
    dopas::config::SettingsEnvironment environment;
    environment.user = ::geteuid();
    Settings homeless(dopas::config::FindSettingsFiles("/nonexistent", environment));
    EXPECT_TRUE(homeless.LoadAtStartUp());
    try {
        homeless.WriteVersionCheck(false);
        ADD_FAILURE() << "written";
    } catch (const dopas::EIniFileException& e) {
        EXPECT_STREQ(e.what(), "Unable to write to ~/.config/Dopasowik/dopas.ini. The user has no home folder: "
                               "HOME is not set and the password database names none");
    }

    TempDir dir;
    environment.home = dir.Write("config-is-a-file", "x");
    Settings blocked(dopas::config::FindSettingsFiles("/nonexistent", environment));
    try {
        blocked.WriteSeriesLayout(false);
        ADD_FAILURE() << "written";
    } catch (const dopas::EIniFileException& e) {
        EXPECT_EQ(e.what(), "Unable to write to " + *environment.home + "/.config/Dopasowik/dopas.ini. Not a directory");
    }
    EXPECT_TRUE(blocked.SeriesLayout());
}

// The user's file supplies its keys; keys it lacks come from the first
// defaults file that has them, and a key found nowhere means 1. The
// defaults are never written.
TEST(SettingsTest, DefaultsSupplyOnlyTheKeysTheUsersFileLacks) {
    TempDir dir;
    dopas::config::SettingsEnvironment environment;
    environment.user = ::geteuid();
    environment.configHome = dir.File("home");
    environment.configDirs = dir.File("first") + ":" + dir.File("second");
    std::filesystem::create_directories(dir.File("first/Dopasowik"));
    std::filesystem::create_directories(dir.File("second/Dopasowik"));
    dir.Write("first/Dopasowik/dopas.ini", "[Ustawienia]\r\nWersja=0\r\n");
    dir.Write("second/Dopasowik/dopas.ini", "[Ustawienia]\r\nWersja=1\r\nDane=0\r\n");
    Settings settings(dopas::config::FindSettingsFiles(dir.File("bin"), environment));
    EXPECT_FALSE(settings.LoadAtStartUp());
    EXPECT_FALSE(settings.SeriesLayout());

    settings.WriteVersionCheck(true);
    settings.WriteSeriesLayout(true);
    EXPECT_EQ(TempDir::Read(dir.File("home/Dopasowik/dopas.ini")), "[Ustawienia]\r\nWersja=1\r\nDane=1\r\n");
    EXPECT_EQ(TempDir::Read(dir.File("first/Dopasowik/dopas.ini")), "[Ustawienia]\r\nWersja=0\r\n");
    EXPECT_TRUE(settings.LoadAtStartUp());
    EXPECT_TRUE(settings.SeriesLayout());

    // Without defaults a missing key still means 1.
    environment.configDirs = dir.File("none");
    environment.configHome = dir.File("other");
    EXPECT_TRUE(Settings(dopas::config::FindSettingsFiles(dir.File("bin"), environment)).LoadAtStartUp());
}

// A dopas.ini beside the executable is the settings only when the user
// owns it and its folder and nobody else may write either; any other is
// neither read nor written.
TEST(SettingsTest, OnlyAPortableCopyBesideTheExecutableIsUsed) {
    namespace fs = std::filesystem;
    TempDir dir;
    const std::string exeDir = dir.File("bin/");
    fs::create_directories(exeDir);
    dopas::config::SettingsEnvironment environment;
    environment.user = ::geteuid();
    environment.configHome = dir.File("home");
    const std::string userFile = dir.File("home/Dopasowik/dopas.ini");
    const auto fileUsed = [&] { return dopas::config::FindSettingsFiles(exeDir, environment).file; };

    // No file there (a ~/.local/bin install): the user's own settings.
    fs::permissions(exeDir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(fileUsed(), userFile);

    const std::string beside = dir.Write("bin/dopas.ini", "[Ustawienia]\r\nWersja=0\r\n");
    fs::permissions(beside, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fileUsed(), exeDir.substr(0, exeDir.size() - 1) + "/dopas.ini");
    EXPECT_FALSE(Settings(dopas::config::FindSettingsFiles(exeDir, environment)).LoadAtStartUp());

    struct Case {
        const char* what;
        fs::perms folder, file;
    };
    const fs::perms safe = fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read;
    const Case unsafe[] = {
        {"group may write the folder", safe | fs::perms::group_write | fs::perms::group_exec, safe},
        {"all may write the folder (sticky)", fs::perms::all | fs::perms::sticky_bit, safe},
        {"others may write the file", safe | fs::perms::owner_exec, safe | fs::perms::others_write},
    };
    for (const Case& c : unsafe) {
        SCOPED_TRACE(c.what);
        fs::permissions(exeDir, c.folder);
        fs::permissions(beside, c.file);
        EXPECT_EQ(fileUsed(), userFile);
        EXPECT_TRUE(Settings(dopas::config::FindSettingsFiles(exeDir, environment)).LoadAtStartUp());
    }

    // Another user's file in the user's own folder, and the user's file in
    // another user's folder: passed over.
    fs::permissions(exeDir, fs::perms::owner_all);
    fs::permissions(beside, fs::perms::owner_read | fs::perms::owner_write);
    environment.user = environment.user == 0 ? dopas::test::kNobody : 0;
    EXPECT_EQ(fileUsed(), userFile);
    EXPECT_EQ(TempDir::Read(beside), "[Ustawienia]\r\nWersja=0\r\n");
}

// The folder of the file dialogs is kept in a section of its own, any
// bytes of its name surviving the round trip, the other keys untouched.
TEST(SettingsTest, TheLastFolderKeepsItsSectionAndAnyName) {
    TempDir dir;
    dir.Write("dopas.ini", "[Ustawienia]\r\nDane=0\r\n");
    Settings settings(dir.File(""));
    EXPECT_EQ(settings.ReadLastFolder(), "");
    const std::string name = " /d\xc5\x82ugi 100%\r\nfolder\t ";
    settings.WriteLastFolder(name);
    EXPECT_EQ(settings.ReadLastFolder(), name);
    EXPECT_EQ(TempDir::Read(dir.File("dopas.ini")),
              "[Ustawienia]\r\nDane=0\r\n[Foldery]\r\nOstatni=%20/d%C5%82ugi%20100%25%0D%0Afolder%09%20\r\n");
    settings.WriteLastFolder("/tmp");
    EXPECT_EQ(settings.ReadLastFolder(), "/tmp");
    EXPECT_FALSE(settings.LoadAtStartUp() && settings.SeriesLayout());

    // A value that is not what the program writes reads as none.
    dir.Write("dopas.ini", "[Foldery]\r\nOstatni=/a%2\r\n");
    EXPECT_EQ(settings.ReadLastFolder(), "");
}

}  // namespace
