#include "widgets/Glyphs.h"

#include <QApplication>
#include <algorithm>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace dopas {
namespace {

constexpr int kSize = 16;

// Each picture is drawn on a 16 x 16 grid; pixel-aligned shapes use
// half-pixel coordinates so one-pixel outlines stay crisp.
void DrawLoad(QPainter& p) {
    // Open folder: the back of the folder with its tab, the front flap tilted open.
    p.setPen(QColor(0x8a, 0x62, 0x10));
    p.setBrush(QColor(0xe8, 0xb8, 0x4a));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6.5, 3.5);
    back.lineTo(7.5, 5.0);
    back.lineTo(13.5, 5.0);
    back.lineTo(13.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(0xfa, 0xd8, 0x7a));
    QPainterPath flap;
    flap.moveTo(1.5, 13.5);
    flap.lineTo(4.0, 7.5);
    flap.lineTo(15.5, 7.5);
    flap.lineTo(13.0, 13.5);
    flap.closeSubpath();
    p.drawPath(flap);
}

void DrawSave(QPainter& p) {
    // Floppy disk: blue body, metal shutter at the top, white label below.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x1f, 0x35, 0x73));
    p.setBrush(QColor(0x3c, 0x64, 0xc0));
    QPolygon body({QPoint(1, 1), QPoint(13, 1), QPoint(14, 2), QPoint(14, 14), QPoint(1, 14)});
    p.drawPolygon(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd0, 0xd4, 0xdc));
    p.drawRect(4, 2, 7, 4);
    p.setBrush(QColor(0x1f, 0x35, 0x73));
    p.drawRect(8, 3, 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(3, 8, 9, 6);
    p.setBrush(QColor(0x9a, 0xa8, 0xc8));
    p.drawRect(4, 10, 7, 1);
    p.drawRect(4, 12, 7, 1);
}

void DrawClear(QPainter& p) {
    // Eraser lying diagonally: a pink rubber end and a blue sleeve.
    p.save();
    p.translate(8, 8);
    p.rotate(-40);
    p.setPen(QColor(0x60, 0x30, 0x40));
    p.setBrush(QColor(0xf2, 0x8c, 0xa8));
    p.drawRoundedRect(QRectF(-7, -3, 6, 6), 1, 1);
    p.setBrush(QColor(0x4a, 0x78, 0xd0));
    p.drawRoundedRect(QRectF(-1, -3, 8, 6), 1, 1);
    p.restore();
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    p.drawLine(QPointF(2, 14.5), QPointF(9, 14.5));
}

void DrawPage(QPainter& p, int left, int top) {
    p.setPen(QColor(0x50, 0x50, 0x60));
    p.setBrush(Qt::white);
    QPolygon sheet({QPoint(left, top), QPoint(left + 6, top), QPoint(left + 9, top + 3),
                    QPoint(left + 9, top + 10), QPoint(left, top + 10)});
    p.drawPolygon(sheet);
    p.drawLine(left + 6, top, left + 6, top + 3);
    p.drawLine(left + 6, top + 3, left + 9, top + 3);
    p.setPen(QColor(0x7a, 0x9a, 0xd0));
    for (int line = top + 5; line <= top + 8; line += 2) p.drawLine(left + 2, line, left + 7, line);
}

void DrawClipboard(QPainter& p) {
    // Two overlapping pages: the copy.
    p.setRenderHint(QPainter::Antialiasing, false);
    DrawPage(p, 1, 1);
    DrawPage(p, 6, 5);
}

void DrawCompute(QPainter& p) {
    // Calculator: grey case, green display and a grid of keys.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x30, 0x30, 0x38));
    p.setBrush(QColor(0x70, 0x74, 0x80));
    p.drawRect(2, 0, 11, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xa8, 0xe0, 0x9a));
    p.drawRect(4, 2, 8, 3);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            p.setBrush(row == 2 && col == 2 ? QColor(0xf0, 0x90, 0x30) : QColor(0xf4, 0xf4, 0xf4));
            p.drawRect(4 + col * 3, 7 + row * 3, 2, 2);
        }
}

void DrawChart(QPainter& p, const QPalette& palette) {
    // A small chart: axes (in the button's text colour), three bars and a
    // red curve over them.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4a, 0x78, 0xd0));
    p.drawRect(4, 10, 2, 4);
    p.drawRect(8, 7, 2, 7);
    p.drawRect(12, 4, 2, 10);
    p.setPen(palette.color(QPalette::ButtonText));
    p.drawLine(1, 1, 1, 14);
    p.drawLine(1, 14, 15, 14);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0xd0, 0x20, 0x20), 1.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath curve;
    curve.moveTo(2.5, 11.5);
    curve.cubicTo(6, 3, 10, 9, 14.5, 1.5);
    p.drawPath(curve);
}

void DrawAbout(QPainter& p) {
    // "i" in a blue disc.
    p.setPen(QColor(0x1a, 0x4a, 0xa0));
    p.setBrush(QColor(0x3a, 0x7a, 0xe0));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(6.75, 2.75, 2.5, 2.5));
    p.drawRoundedRect(QRectF(6.8, 6.5, 2.4, 7), 0.8, 0.8);
}

void DrawSettings(QPainter& p, const QPalette& palette) {
    // Gear: a toothed wheel in the button's text colour, so that it reads on
    // light and dark buttons alike, with a hole of the button's colour.
    p.translate(8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.color(QPalette::ButtonText));
    for (int tooth = 0; tooth < 8; ++tooth) {
        p.drawRect(QRectF(-1.5, -7.5, 3, 4));
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 5.5, 5.5);
    p.setBrush(palette.color(QPalette::Button));
    p.drawEllipse(QPointF(0, 0), 2.2, 2.2);
}

void DrawApplication(QPainter& p) {
    // The program's artwork, the one of its menu entry: measured points and
    // the polynomial through them.
    QSvgRenderer artwork(QStringLiteral(":/dopas.svg"));
    artwork.render(&p, QRectF(0, 0, kSize, kSize));
}

QPixmap Draw(Glyph glyph, int size, const QPalette& palette) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.scale(size / double(kSize), size / double(kSize));
    painter.setRenderHint(QPainter::Antialiasing, true);
    switch (glyph) {
        case Glyph::Load: DrawLoad(painter); break;
        case Glyph::Save: DrawSave(painter); break;
        case Glyph::Clear: DrawClear(painter); break;
        case Glyph::Clipboard: DrawClipboard(painter); break;
        case Glyph::Compute: DrawCompute(painter); break;
        case Glyph::Chart: DrawChart(painter, palette); break;
        case Glyph::About: DrawAbout(painter); break;
        case Glyph::Settings: DrawSettings(painter, palette); break;
        case Glyph::Application: DrawApplication(painter); break;
    }
    return pixmap;
}

// Draws a glyph whenever it is asked for one, from the application's
// palette at that moment, so that a change of palette or theme (a dark one)
// changes the glyphs with it. Other modes than Normal (a disabled button)
// are derived by the style, as for any icon.
class GlyphEngine : public QIconEngine {
public:
    explicit GlyphEngine(Glyph glyph) : glyph_(glyph) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = std::max(1, std::min(size.width(), size.height()));
        const QPalette palette = QGuiApplication::palette();
        QPixmap pixmap = Draw(glyph_, side, palette);
        if (mode == QIcon::Normal || !QApplication::style()) return pixmap;
        QStyleOption option;
        option.palette = palette;
        return QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        if (glyph_ != Glyph::Application) return {QSize(kSize, kSize)};
        // The window's and task bar's icon at the sizes they ask for.
        return {QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64), QSize(128, 128), QSize(256, 256)};
    }

    QIconEngine* clone() const override { return new GlyphEngine(glyph_); }
    QString key() const override { return QStringLiteral("dopas-glyph"); }

private:
    Glyph glyph_;
};

}  // namespace

QIcon GlyphIcon(Glyph glyph) { return QIcon(new GlyphEngine(glyph)); }

}  // namespace dopas
