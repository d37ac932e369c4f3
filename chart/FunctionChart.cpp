#include "chart/FunctionChart.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <qcustomplot.h>

#include "chart/AxisLabels.h"
#include "chart/ChartZoomPan.h"
#include "chart/HitTest.h"
#include "chart/PointsPlottable.h"
#include "fit/PlotData.h"

namespace dopas {

namespace {

const QColor kGreen(0, 128, 0);
constexpr double kMargin = 0.01;  // of the chart's width and height, on each side

// Points first..last of `series` lie inside the chart's visible x range.
std::pair<int, int> VisibleIndices(const fit::ChartSeries& series, const QCPRange& range) {
    const auto& points = series.Points();
    const auto first = std::lower_bound(points.begin(), points.end(), range.lower,
                                        [](const fit::ChartPoint& p, double x) { return p.x < x; });
    const auto end = std::upper_bound(points.begin(), points.end(), range.upper,
                                      [](double x, const fit::ChartPoint& p) { return x < p.x; });
    return {static_cast<int>(first - points.begin()), static_cast<int>(end - points.begin()) - 1};
}

// The series' pixels; with `onlyVisibleY`, a point outside the visible y
// range gets a pixel no cursor reaches.
std::vector<QPoint> Pixels(const fit::ChartSeries& series, const QCustomPlot* chart, bool onlyVisibleY) {
    const QCPRange visibleY = chart->yAxis->range();
    std::vector<QPoint> pixels;
    pixels.reserve(series.Points().size());
    for (const fit::ChartPoint& p : series.Points()) {
        if (onlyVisibleY && !visibleY.contains(p.y))
            pixels.push_back(QPoint(INT_MIN / 2, INT_MIN / 2));
        else
            pixels.push_back(PointPixel(chart->xAxis, chart->yAxis, p.x, p.y));
    }
    return pixels;
}

}  // namespace

FunctionChart::FunctionChart(QWidget* page, fit::PlotData& plot, std::function<void(QPoint)> contextMenu,
                             std::function<void()> newData)
    : ChartView(page, QStringLiteral("functionChart"), std::move(contextMenu)), plot_(plot) {
    QCustomPlot* chart = Plot();
    // The series, in drawing order.
    points_ = new PointsPlottable(chart->xAxis, chart->yAxis, plot_.points, Qt::red);
    curve_ = chart->addGraph();
    curve_->setPen(QPen(kGreen, 2));
    curve_->setLineStyle(QCPGraph::lsLine);
    curve_->setScatterStyle(QCPScatterStyle::ssNone);
    curve_->setAntialiased(true);
    OnSeriesLayer(points_);
    OnSeriesLayer(curve_);

    numericTicker_ = chart->xAxis->ticker();
    labelTicker_.reset(new QCPAxisTickerText);

    // Each change of a series asks for one redraw; the computation's many
    // additions thus cost a single redraw, and none while hidden.
    plot_.points.SetOnChange([this, newData = std::move(newData)] {
        // Emptied for a new computation: the old zoom would describe data
        // that are gone (and the new ones may lie outside the old view).
        if (plot_.points.Count() == 0) {
            ShowWhole();
            newData();
        }
        Redraw();
    });
    plot_.curve.SetOnChange([this] {
        curveChanged_ = true;
        Redraw();
    });
}

FunctionChart::~FunctionChart() {
    // The plot data outlive the chart: stop them calling into it.
    plot_.points.SetOnChange({});
    plot_.curve.SetOnChange({});
}

void FunctionChart::Prepare() {
    QCustomPlot* chart = Plot();
    SetMarginShare(kMargin);
    if (curveChanged_) {
        QVector<double> x, y;
        x.reserve(plot_.curve.Count());
        y.reserve(plot_.curve.Count());
        for (const fit::ChartPoint& p : plot_.curve.Points()) {
            x.push_back(p.x);
            y.push_back(p.y);
        }
        curve_->setData(x, y, true);
        curveChanged_ = false;
    }
    if (!Zoom()->Zoomed()) chart->rescaleAxes();
    const bool textLabels = plot_.points.Count() > 0 && !plot_.points.Point(0).label.empty();
    chart->xAxis->setTicker(textLabels ? QSharedPointer<QCPAxisTicker>(labelTicker_) : numericTicker_);
    if (textLabels) {
        // Room at both ends for half of the outermost labels, which stand
        // centred on the first and last point: a long one (x = 1E20) would
        // otherwise run off the window.
        const auto [first, last] = VisibleIndices(plot_.points, chart->xAxis->range());
        if (first <= last) {
            const QFontMetricsF metrics(chart->xAxis->tickLabelFont());
            const auto halfLabel = [&](int i) {
                return static_cast<int>(
                    std::ceil(metrics.horizontalAdvance(QString::fromStdString(plot_.points.Point(i).label)) / 2) + 2);
            };
            QMargins margins = chart->plotLayout()->margins();
            margins.setLeft(std::max(margins.left(), halfLabel(first)));
            margins.setRight(std::max(margins.right(), halfLabel(last)));
            chart->plotLayout()->setMargins(margins);
        }
        LayOut();
        UpdateBottomLabels();
    }
}

void FunctionChart::UpdateBottomLabels() {
    const QCPAxis* axis = Plot()->xAxis;
    const QFontMetricsF metrics(axis->tickLabelFont());
    const auto [first, last] = VisibleIndices(plot_.points, axis->range());
    std::vector<LabelSpan> spans;
    for (int i = first; i <= last; ++i) {
        const fit::ChartPoint& p = plot_.points.Point(i);
        spans.push_back({axis->coordToPixel(p.x), metrics.horizontalAdvance(QString::fromStdString(p.label))});
    }
    QMap<double, QString> ticks;
    for (int kept : NonOverlappingLabels(spans, metrics.horizontalAdvance(QLatin1Char(' ')))) {
        const fit::ChartPoint& p = plot_.points.Point(first + kept);
        ticks.insert(p.x, QString::fromStdString(p.label));
    }
    labelTicker_->setTicks(ticks);
}

SeriesHit FunctionChart::HitAt(QPoint cursor) const {
    const QCustomPlot* chart = Plot();
    const QCPRange visible = chart->xAxis->range();
    const auto [first1, last1] = VisibleIndices(plot_.points, visible);
    const int i1 = PointUnderCursor(Pixels(plot_.points, chart, true), first1, last1, cursor);
    if (i1 >= 0) return {&plot_.points, i1, true};
    const auto [first2, last2] = VisibleIndices(plot_.curve, visible);
    const int i2 = LinePointUnderCursor(Pixels(plot_.curve, chart, false), first2, last2, cursor);
    if (i2 >= 0) return {&plot_.curve, i2, false};
    return {};
}

}  // namespace dopas
