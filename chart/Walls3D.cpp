/*
 * Draws the walls of a three-dimensional chart on the "grid" layer. The left and bottom walls are
 * filled quadrilaterals that join the plot area's rectangle to a copy shifted by depth_, and the
 * back wall is that copy's unfilled outline. Every edge uses a hairline pen in the frame colour,
 * with antialiasing off.
 */
#include "chart/Walls3D.h"

namespace dopas {

Walls3D::Walls3D(QCPAxisRect* plotArea, QColor leftWall, QColor frame)
    : QCPLayerable(plotArea->parentPlot(), QStringLiteral("grid")),
      plotArea_(plotArea),
      leftWall_(leftWall),
      frame_(frame) {}

void Walls3D::applyDefaultAntialiasingHint(QCPPainter* painter) const { painter->setAntialiasing(false); }

void Walls3D::draw(QCPPainter* painter) {
    const QRectF front = plotArea_->rect();
    // Positive x and negative y put the back wall up and to the right, because screen y grows
    // downward; with depth_ 0 every polygon collapses onto the front rectangle's edges.
    const QPointF back(depth_, -depth_);
    const QPolygonF left{front.topLeft(), front.topLeft() + back, front.bottomLeft() + back,
                         front.bottomLeft()};
    const QPolygonF bottom{front.bottomLeft(), front.bottomLeft() + back, front.bottomRight() + back,
                           front.bottomRight()};
    painter->setPen(QPen(frame_, 0));
    painter->setBrush(leftWall_);
    painter->drawPolygon(left);
    painter->setBrush(Qt::white);
    painter->drawPolygon(bottom);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(front.translated(back));
}

}  // namespace dopas
