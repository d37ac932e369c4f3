#pragma once
// The measured points on the function chart: a circle per point, each in
// the point's own stored colour. The circles do not widen the axis ranges
// (the ranges fit the points' centres). Only the points inside the plot
// area are drawn, each whole: a point on the edge of the plot area is not
// cut, and a point beyond it (as after a zoom) does not spill over the
// margin.

#include <cstdint>
#include <qcustomplot.h>

#include "fit/PlotData.h"

namespace dopas {

// A stored 0x00BBGGRR colour, or `seriesColour` for a point without a
// colour of its own.
QColor PointColour(std::uint32_t colour, const QColor& seriesColour);

// A series point's pixel, rounded as the point is drawn.
QPoint PointPixel(const QCPAxis* keyAxis, const QCPAxis* valueAxis, double x, double y);

class PointsPlottable : public QCPAbstractPlottable {
    Q_OBJECT
public:
    PointsPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const fit::ChartSeries& series, QColor colour);

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    QRect clipRect() const override;
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    const fit::ChartSeries& series_;
    QColor colour_;
};

}  // namespace dopas
