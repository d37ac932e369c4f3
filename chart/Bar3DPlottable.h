#pragma once
// The deviation bars: each bar a box in oblique projection, going back by
// the chart's depth, its front face filled with a rectangular gradient of
// the series colour and its top and side faces shaded; above a positive
// bar (below a negative one) a mark with the value on a white box, joined
// to the bar by a short line. Bars and marks are clipped to the plot area
// with its depth.

#include <qcustomplot.h>

#include <vector>

#include "fit/PlotData.h"

namespace dopas {

class Bar3DPlottable : public QCPAbstractPlottable {
    Q_OBJECT
public:
    // Distance in pixels from a bar's end to its mark.
    static constexpr int kMarkArrowLength = 20;

    Bar3DPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const fit::ChartSeries& series, QColor colour);

    // The depth of the boxes in pixels, back and up.
    void SetDepth(int depth) { depth_ = depth; }
    int Depth() const { return depth_; }
    void SetMarkFont(const QFont& font) { markFont_ = font; }
    // Pixels a mark takes beyond its bar's end, arrow included.
    int MarkExtent() const;
    // The boxes of the marks the last drawing showed.
    const std::vector<QRectF>& DrawnMarks() const { return drawnMarks_; }

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    // The keys widened by half a bar on each side; the values always take in 0,
    // where the bars start.
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    QRect clipRect() const override;
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    // The smallest distance between neighbouring bars' x (1 for fewer than
    // two distinct x): the room one bar has.
    double Spacing() const;
    void DrawBar(QCPPainter* painter, const QRectF& front) const;
    QRectF MarkBox(const QString& text, QPointF arrowEnd, bool above) const;

    const fit::ChartSeries& series_;
    QColor colour_;
    int depth_ = 0;
    QFont markFont_;
    std::vector<QRectF> drawnMarks_;
};

}  // namespace dopas
