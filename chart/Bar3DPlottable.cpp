#include "chart/Bar3DPlottable.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "chart/MarkFormat.h"

namespace dopas {

namespace {

// Share of the room between neighbouring bars that a bar's width takes.
constexpr double kBarWidthShare = 0.7;
// Narrower bars are filled plainly.
constexpr double kMinGradientWidth = 4;
constexpr double kMarkPaddingX = 3;
constexpr double kMarkPaddingY = 1;

}  // namespace

Bar3DPlottable::Bar3DPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const fit::ChartSeries& series,
                               QColor colour)
    : QCPAbstractPlottable(keyAxis, valueAxis), series_(series), colour_(colour) {
    setSelectable(QCP::stNone);
}

int Bar3DPlottable::MarkExtent() const {
    return kMarkArrowLength + QFontMetrics(markFont_).height() + 2 * static_cast<int>(kMarkPaddingY) + 2;
}

double Bar3DPlottable::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

double Bar3DPlottable::Spacing() const {
    double spacing = std::numeric_limits<double>::infinity();
    const auto& points = series_.Points();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double gap = points[i].x - points[i - 1].x;
        if (gap > 0) spacing = std::min(spacing, gap);
    }
    return std::isfinite(spacing) ? spacing : 1.0;
}

QCPRange Bar3DPlottable::getKeyRange(bool& foundRange, QCP::SignDomain) const {
    foundRange = series_.Count() > 0;
    if (!foundRange) return QCPRange();
    const double half = Spacing() / 2;
    return QCPRange(series_.Points().front().x - half, series_.Points().back().x + half);
}

QCPRange Bar3DPlottable::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
    foundRange = series_.Count() > 0;
    QCPRange range(0, 0);
    for (const fit::ChartPoint& p : series_.Points()) range.expand(p.y);
    return range;
}

QRect Bar3DPlottable::clipRect() const {
    const QRect plot = keyAxis()->axisRect()->rect();
    return plot.adjusted(0, -depth_, depth_, 0);
}

void Bar3DPlottable::DrawBar(QCPPainter* painter, const QRectF& front) const {
    const QPointF back(depth_, -depth_);
    painter->setPen(Qt::NoPen);
    if (depth_ > 0) {
        const QPolygonF top{front.topLeft(), front.topRight(), front.topRight() + back,
                            front.topLeft() + back};
        const QPolygonF side{front.topRight(), front.bottomRight(), front.bottomRight() + back,
                             front.topRight() + back};
        painter->setBrush(colour_.lighter(125));
        painter->drawPolygon(top);
        painter->setBrush(colour_.darker(135));
        painter->drawPolygon(side);
    }
    // Rectangular gradient: the series colour at the edges, lighter towards
    // the centre. Four triangles meet at the centre, each shading from its
    // edge inwards, so the lines of equal colour are rectangles.
    if (front.width() < kMinGradientWidth) {  // too narrow for a gradient to show
        painter->setBrush(colour_);
        painter->drawRect(front);
        return;
    }
    const QPointF centre = front.center();
    const QColor light = colour_.lighter(150);
    const auto shade = [&](QPointF a, QPointF b, QPointF edge) {
        QLinearGradient gradient(edge, centre);
        gradient.setColorAt(0, colour_);
        gradient.setColorAt(1, light);
        painter->setBrush(gradient);
        painter->drawPolygon(QPolygonF{a, b, centre});
    };
    shade(front.topLeft(), front.topRight(), QPointF(centre.x(), front.top()));
    shade(front.bottomLeft(), front.bottomRight(), QPointF(centre.x(), front.bottom()));
    shade(front.topLeft(), front.bottomLeft(), QPointF(front.left(), centre.y()));
    shade(front.topRight(), front.bottomRight(), QPointF(front.right(), centre.y()));
    painter->setPen(QPen(colour_.darker(160), 0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(front);
}

QRectF Bar3DPlottable::MarkBox(const QString& text, QPointF arrowEnd, bool above) const {
    const QFontMetricsF metrics(markFont_);
    const double width = metrics.horizontalAdvance(text) + 2 * kMarkPaddingX;
    const double height = metrics.height() + 2 * kMarkPaddingY;
    const double top = above ? arrowEnd.y() - height : arrowEnd.y();
    return QRectF(std::round(arrowEnd.x() - width / 2), std::round(top), std::round(width),
                  std::round(height));
}

void Bar3DPlottable::draw(QCPPainter* painter) {
    const QCPRange visible = keyAxis()->range();
    const double barWidth =
        std::max(1.0, kBarWidthShare * std::abs(keyAxis()->coordToPixel(Spacing()) - keyAxis()->coordToPixel(0)));
    const double origin = valueAxis()->coordToPixel(0);
    const QLocale locale = QLocale::system();
    const QPointF back(depth_, -depth_);

    painter->setAntialiasing(false);
    for (const fit::ChartPoint& p : series_.Points()) {
        const double left = keyAxis()->coordToPixel(p.x) - barWidth / 2;
        if (left + barWidth + depth_ < clipRect().left() || left > clipRect().right()) continue;
        const double end = valueAxis()->coordToPixel(p.y);
        DrawBar(painter, QRectF(QPointF(left, std::min(origin, end)), QPointF(left + barWidth, std::max(origin, end))));
    }

    // Marks last, so no bar covers them; left to right, leaving out a mark
    // that would overlap one already placed (with many bars they could not
    // be read otherwise). Lines first, so no line crosses a mark's box.
    struct Mark {
        QLineF line;
        QRectF box;
        QString text;
    };
    std::vector<Mark> marks;
    for (const fit::ChartPoint& p : series_.Points()) {
        if (!visible.contains(p.x)) continue;
        const QString text = p.label.empty() ? FormatMark(p.y, locale.decimalPoint().front(), locale.groupSeparator())
                                             : QString::fromStdString(p.label);
        const bool above = p.y >= 0;
        // Above a bar the mark stands on the middle of its top face; below a
        // negative bar it hangs from the front face's lower edge.
        const QPointF end(keyAxis()->coordToPixel(p.x), valueAxis()->coordToPixel(p.y));
        const QPointF start = above ? end + back / 2 : end;
        const QPointF arrowEnd = start + QPointF(0, above ? -kMarkArrowLength : kMarkArrowLength);
        // The clip rectangle's last row and column are inside it; a box's
        // right and bottom edge lines are drawn on its right and bottom.
        const QRectF inside = QRectF(clipRect()).adjusted(0, 0, -1, -1);
        const std::optional<QRectF> box = PlaceMarkInside(MarkBox(text, arrowEnd, above), inside);
        if (!box) continue;
        const bool overlaps = std::any_of(marks.begin(), marks.end(),
                                          [&box](const Mark& placed) { return placed.box.intersects(*box); });
        if (!overlaps) marks.push_back({QLineF(start, arrowEnd), *box, text});
    }
    painter->setFont(markFont_);
    painter->setPen(QPen(Qt::black, 0));
    for (const Mark& mark : marks) painter->drawLine(mark.line);
    painter->setBrush(Qt::white);
    drawnMarks_.clear();
    for (const Mark& mark : marks) {
        drawnMarks_.push_back(mark.box);
        painter->drawRect(mark.box);
        painter->drawText(mark.box, Qt::AlignCenter, mark.text);
    }
}

void Bar3DPlottable::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
    painter->fillRect(rect, colour_);
}

}  // namespace dopas
