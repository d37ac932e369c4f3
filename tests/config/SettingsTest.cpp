#include "config/Settings.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "support/TempDir.h"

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

}  // namespace
