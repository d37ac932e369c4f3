/*
 * Draws a series' points as circles with a one-pixel black outline and a radius of kPointerSize.
 * Each circle takes the point's stored colour, or the series colour when the point has none. The
 * plottable also reports the series' x and y extents, so the chart's axis rescaling fits the point
 * centres. It holds a reference to the series, so the series must outlive it. It never answers a
 * selection test, and its clip rectangle is the whole viewport, so draw itself must skip points
 * outside the visible ranges.
 */
#include "chart/PointsPlottable.h"

#include <algorithm>

#include "chart/HitTest.h"
#include "fit/Fit.h"

namespace dopas {

QColor PointColour(std::uint32_t colour, const QColor& seriesColour) {
    if (colour == fit::kNoOwnColour) return seriesColour;
    // The low byte is red, the next is green and the third is blue: 0x00332211 gives QColor(0x11,
    // 0x22, 0x33).
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

QPoint PointPixel(const QCPAxis* keyAxis, const QCPAxis* valueAxis, double x, double y) {
    // Far-off values are pinned well outside any screen so rounding to int
    // stays defined.
    constexpr double kFar = 1e7;
    // For example, a coordinate mapping to 3e9 pixels becomes 1e7, which still fits an int after
    // qRound.
    const double px = std::clamp(keyAxis->coordToPixel(x), -kFar, kFar);
    const double py = std::clamp(valueAxis->coordToPixel(y), -kFar, kFar);
    return QPoint(qRound(px), qRound(py));
}

PointsPlottable::PointsPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const fit::ChartSeries& series,
                                 QColor colour)
    : QCPAbstractPlottable(keyAxis, valueAxis), series_(series), colour_(colour) {
    // With stNone and a selectTest of -1, clicks on the chart never select or pick these points.
    setSelectable(QCP::stNone);
}

double PointsPlottable::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

QCPRange PointsPlottable::getKeyRange(bool& foundRange, QCP::SignDomain) const {
    // Count of zero reports no range, so the points do not pull an empty series into rescaleAxes.
    foundRange = series_.Count() > 0;
    if (!foundRange) return QCPRange();
    // Takes the first and last points as the x extent, which relies on the series being in
    // ascending x.
    return QCPRange(series_.Points().front().x, series_.Points().back().x);
}

QCPRange PointsPlottable::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
    foundRange = series_.Count() > 0;
    if (!foundRange) return QCPRange();
    // The y values are unordered, so a full min/max scan is needed. The sign domain and key range
    // are ignored.
    const auto [low, high] = std::minmax_element(
        series_.Points().begin(), series_.Points().end(),
        [](const fit::ChartPoint& a, const fit::ChartPoint& b) { return a.y < b.y; });
    return QCPRange(low->y, high->y);
}

// The whole widget viewport, not the axis rect, so circles centred on the edge of the plot area
// are not cut.
QRect PointsPlottable::clipRect() const { return mParentPlot->viewport(); }

void PointsPlottable::draw(QCPPainter* painter) {
    const QCPRange visibleX = keyAxis()->range();
    const QCPRange visibleY = valueAxis()->range();
    applyScattersAntialiasingHint(painter);
    painter->setPen(QPen(Qt::black, 1));
    const double radius = kPointerSize;
    for (const fit::ChartPoint& p : series_.Points()) {
        // Because clipRect no longer hides points outside the plot area, this test is what keeps
        // zoomed-out points off the margins.
        if (!visibleX.contains(p.x) || !visibleY.contains(p.y)) continue;
        const QPoint centre = PointPixel(keyAxis(), valueAxis(), p.x, p.y);
        // The fill changes per point, while the black pen set above stays the same for all of
        // them.
        painter->setBrush(PointColour(p.colour, colour_));
        painter->drawEllipse(QPointF(centre), radius, radius);
    }
}

void PointsPlottable::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
    painter->setBrush(colour_);
    painter->drawEllipse(rect.center(), kPointerSize, kPointerSize);
}

}  // namespace dopas
