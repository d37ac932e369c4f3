#include "chart/DeviationChart.h"

#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

#include "chart/Bar3DPlottable.h"
#include "chart/ChartZoomPan.h"
#include "chart/Walls3D.h"
#include "fit/PlotData.h"

namespace dopas {

namespace {

const QColor kBarColour(74, 124, 162);
const QColor kLeftWall(83, 136, 179);
constexpr double kMargin = 0.03;  // of the chart's width and height, on each side
// Depth of the chart: 15 percent of the smaller side of its plot area,
// drawn foreshortened to a quarter along the oblique.
constexpr double kDepthShare = 0.15 * 0.25;

}  // namespace

DeviationChart::DeviationChart(QWidget* page, fit::ChartSeries& deviations, std::function<void(QPoint)> contextMenu)
    : ChartView(page, QStringLiteral("deviationChart"), std::move(contextMenu)), deviations_(deviations) {
    QCustomPlot* chart = Plot();
    // The 3-D walls draw the frame of the plot area.
    chart->xAxis2->setVisible(false);
    chart->yAxis2->setVisible(false);
    walls_ = new Walls3D(chart->axisRect(), kLeftWall, kSilver);
    bars_ = new Bar3DPlottable(chart->xAxis, chart->yAxis, deviations_, kBarColour);
    bars_->SetMarkFont(AxisFont());
    OnSeriesLayer(bars_);

    deviations_.SetOnChange([this] { Redraw(); });
}

DeviationChart::~DeviationChart() { deviations_.SetOnChange({}); }

void DeviationChart::Prepare() {
    QCustomPlot* chart = Plot();
    SetMarginShare(kMargin);
    const QSize plot = chart->size() * (1 - 2 * kMargin);
    const int depth = static_cast<int>(std::lround(kDepthShare * std::min(plot.width(), plot.height())));
    chart->axisRect()->setMinimumMargins(QMargins(0, depth, depth, 0));
    bars_->SetDepth(depth);
    walls_->SetDepth(depth);
    if (Zoom()->Zoomed() || deviations_.Count() == 0) return;

    chart->rescaleAxes();
    LayOut();
    // Room at the ends of the value axis for the marks beyond the bars. A
    // mark above a bar starts half the depth back and may use the depth's
    // strip above the plot area.
    const QCPRange range = chart->yAxis->range();
    const double height = chart->axisRect()->height();
    const double top = range.upper > 0 || range.lower >= 0 ? std::max(0, bars_->MarkExtent() - depth / 2) : 0;
    const double bottom = range.lower < 0 ? bars_->MarkExtent() : 0;
    if (height - top - bottom < height / 3) return;  // too small a chart: bars before marks
    const double unitsPerPixel = range.size() / (height - top - bottom);
    chart->yAxis->setRange(range.lower - bottom * unitsPerPixel, range.upper + top * unitsPerPixel);
}

}  // namespace dopas
