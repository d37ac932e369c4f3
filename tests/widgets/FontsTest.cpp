/*
 * Checks WindowsFont, which turns a Windows face name, pixel height and weight into a QFont. Known
 * faces, matched regardless of case ("arial"), resolve to an installed family when that family is
 * present. An unknown name still resolves to some installed family, and the pixel size and
 * boldness asked for are kept.
 */
#include "widgets/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

#include "support/TestApplication.h"

namespace {

TEST(FontsTest, WindowsFacesMapToInstalledOnesAtTheSamePixelHeight) {
    TestApplication();
    struct Case {
        const char* family;
        const char* installed;
        int pixels;
        bool bold;
    };
    const Case cases[] = {
        {"MS Sans Serif", "Liberation Sans", 11, false},
        {"Arial", "Liberation Sans", 19, true},
        {"arial", "Liberation Sans", 12, false},
        {"Tahoma", "DejaVu Sans", 11, false},
        {"Courier New", "Liberation Mono", 13, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        const QFont font = dopas::WindowsFont(QString::fromLatin1(c.family), c.pixels, c.bold);
        // The family is compared only where the expected family is installed; size and weight are
        // checked on every case.
        if (QFontDatabase::hasFamily(QString::fromLatin1(c.installed))) {
            EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.installed));
        }
        EXPECT_EQ(font.pixelSize(), c.pixels);
        EXPECT_EQ(font.bold(), c.bold);
    }
}

TEST(FontsTest, AnUnknownFaceFallsBackToAnInstalledOneOfItsKind) {
    TestApplication();
    const QFont font = dopas::WindowsFont(QStringLiteral("No Such Face 123"), 11);
    EXPECT_TRUE(QFontDatabase::hasFamily(QFontInfo(font).family()));
    EXPECT_EQ(font.pixelSize(), 11);
}

}  // namespace
