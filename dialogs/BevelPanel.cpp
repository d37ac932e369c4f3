#include "dialogs/BevelPanel.h"

#include <QPainter>

namespace dopas {
namespace {

// One bevel ring: a raised one is lit along its top and left edges and
// shaded along its bottom and right edges, a lowered one the other way.
void DrawBevel(QPainter& painter, const QRect& ring, BevelPanel::Bevel bevel, const QColor& light,
               const QColor& shadow) {
    const QColor& topLeft = bevel == BevelPanel::Bevel::Raised ? light : shadow;
    const QColor& bottomRight = bevel == BevelPanel::Bevel::Raised ? shadow : light;
    painter.setPen(topLeft);
    painter.drawLine(ring.topLeft(), ring.topRight());
    painter.drawLine(ring.topLeft(), ring.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(ring.bottomLeft(), ring.bottomRight());
    painter.drawLine(ring.topRight(), ring.bottomRight());
}

}  // namespace

BevelPanel::BevelPanel(QColor colour, Bevel outer, Bevel inner, QWidget* parent)
    : QWidget(parent), colour_(colour), outer_(outer), inner_(inner) {}

void BevelPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colour_);
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    DrawBevel(painter, rect(), outer_, light, shadow);
    DrawBevel(painter, rect().adjusted(1, 1, -1, -1), inner_, light, shadow);
}

}  // namespace dopas
