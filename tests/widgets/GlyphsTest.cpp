#include "widgets/Glyphs.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include <cmath>

#include "support/TestApplication.h"

namespace {

// Relative luminance of a colour, as the contrast rules of WCAG define it.
double Luminance(const QColor& colour) {
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The contrast between a glyph, its pixels blended on the button as they
// are shown, and the button: the mean contrast of its opaque pixels.
double ContrastOnButton(dopas::Glyph glyph) {
    const QColor button = QGuiApplication::palette().color(QPalette::Button);
    const QImage image =
        dopas::GlyphIcon(glyph).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alphaF() < 0.5) continue;
            sum += Contrast(Luminance(pixel), Luminance(button));
            ++count;
        }
    return count ? sum / count : 0;
}

// A dark Fusion palette, as a dark desktop theme gives it.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x19, 0x19, 0x19));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, Qt::white);
    return dark;
}

// The about, settings and chart glyphs stand out from the button in a light
// and a dark palette alike, the same icon object following a change of palette.
TEST(GlyphsTest, TheButtonGlyphsReadInLightAndDarkPalettes) {
    TestApplication();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette saved = QApplication::palette();
    for (const bool darkTheme : {false, true}) {
        SCOPED_TRACE(darkTheme ? "dark" : "light");
        QApplication::setPalette(darkTheme ? DarkPalette() : QApplication::style()->standardPalette());
        for (const dopas::Glyph glyph : {dopas::Glyph::About, dopas::Glyph::Settings, dopas::Glyph::Chart}) {
            EXPECT_GE(ContrastOnButton(glyph), 2.5) << static_cast<int>(glyph);
        }
    }
    // A disabled glyph is drawn too (the "Wykres" button starts disabled).
    EXPECT_FALSE(dopas::GlyphIcon(dopas::Glyph::Chart).pixmap(16, 16, QIcon::Disabled).isNull());
    QApplication::setPalette(saved);
}

// The window icon is the artwork of the menu entry, at every size asked.
TEST(GlyphsTest, TheApplicationIconIsTheMenusArtwork) {
    TestApplication();
    QSvgRenderer artwork(QStringLiteral(DOPAS_ARTWORK_FILE));
    ASSERT_TRUE(artwork.isValid());
    for (const int size : {16, 48, 256}) {
        SCOPED_TRACE(size);
        QImage expected(size, size, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing, true);
        artwork.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        const QImage icon = dopas::GlyphIcon(dopas::Glyph::Application)
                                .pixmap(size, size)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(icon, expected);
    }
}

}  // namespace
