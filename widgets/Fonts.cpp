/*
 * Maps a family named by the window designs, case-insensitively through a table, to an installed
 * face; unknown names pass unchanged. A face that is not installed falls back to the system
 * general or fixed font with a matching style hint.
 */
#include "widgets/Fonts.h"

#include <QFontDatabase>

namespace dopas {
namespace {

struct FaceMapping {
    const char* windowsFamily;
    const char* installedFamily;
    bool monospace;
};

// Metric-compatible replacements, so that texts take the space the
// window designs were made for.
constexpr FaceMapping kMappings[] = {
    {"MS Sans Serif", "Liberation Sans", false},
    {"Arial", "Liberation Sans", false},
    {"Tahoma", "DejaVu Sans", false},
    {"Courier New", "Liberation Mono", true},
};

}  // namespace

QFont WindowsFont(const QString& family, int pixelHeight, bool bold) {
    QString face = family;
    bool monospace = false;
    for (const FaceMapping& mapping : kMappings) {
        // The loop does not stop at a match; the table's names are distinct, so at most one row
        // applies.
        if (family.compare(QLatin1String(mapping.windowsFamily), Qt::CaseInsensitive) == 0) {
            face = QString::fromLatin1(mapping.installedFamily);
            monospace = mapping.monospace;
        }
    }
    QFont font;
    // For example, "courier new" becomes Liberation Mono; if that is absent, the system fixed font
    // with a Monospace hint is used.
    if (QFontDatabase::hasFamily(face)) {
        font.setFamily(face);
    } else {
        font = QFontDatabase::systemFont(monospace ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
        font.setStyleHint(monospace ? QFont::Monospace : QFont::SansSerif);
    }
    // The pixel size and bold are applied whichever branch produced the font.
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

}  // namespace dopas
