/*
 * Draws the function chart: the measured points, the report curve and, from the accurate fit, the
 * dashed accurate curve and the confidence and prediction bands, all on the series layer. The
 * series' change callbacks only set flags and ask for a redraw. Prepare, run before each replot,
 * rebuilds the graph data whose flags are set, rescales unless the user has zoomed, and switches
 * the x axis to text labels when the first point has a label. HitAt serves the window's readout:
 * it looks for a measured point under the cursor first and for a curve point only after that.
 */
#include "chart/FunctionChart.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <tuple>
#include <qcustomplot.h>

#include "chart/AxisLabels.h"
#include "chart/ChartZoomPan.h"
#include "chart/HitTest.h"
#include "chart/PointsPlottable.h"
#include "fit/Intervals.h"
#include "fit/PlotData.h"

namespace dopas {

namespace {

const QColor kGreen(0, 128, 0);
// The bands, light enough for the points and the curve to read over them.
const QColor kConfidenceFill(0, 128, 0, 60);
const QColor kPredictionFill(0, 96, 192, 40);
const QColor kAccurateBlue(0, 0, 160);
constexpr double kMargin = 0.01;  // of the chart's width and height, on each side

// Points first..last of `series` lie inside the chart's visible x range.
std::pair<int, int> VisibleIndices(const fit::ChartSeries& series, const QCPRange& range) {
    // The binary searches rely on the series being kept in ascending x. first is the first point
    // with x at or above lower, and end is the first with x above upper, so last is end - 1. With
    // no visible point, first is greater than last; for example, range [5,6] over x {1,2,3} gives
    // first 3 and last 2.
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
    // Each result index stays the point's index in the series, because a point hidden in y still
    // takes its slot.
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
    // The series, in drawing order: the bands under everything, widest first.
    const auto band = [chart](QColor fill) {
        QCPGraph* upper = chart->addGraph();
        QCPGraph* lower = chart->addGraph();
        for (QCPGraph* edge : {upper, lower}) {
            edge->setPen(Qt::NoPen);
            edge->setLineStyle(QCPGraph::lsLine);
            edge->setScatterStyle(QCPScatterStyle::ssNone);
            edge->removeFromLegend();
        }
        upper->setBrush(fill);
        upper->setChannelFillGraph(lower);
        return std::pair{upper, lower};
    };
    // The prediction band is made first and so lies under the confidence band. The points and
    // curves follow, and every series is moved to the series layer in this same order.
    std::tie(predictionUpper_, predictionLower_) = band(kPredictionFill);
    std::tie(confidenceUpper_, confidenceLower_) = band(kConfidenceFill);
    for (QCPGraph* edge : {predictionUpper_, predictionLower_, confidenceUpper_, confidenceLower_}) OnSeriesLayer(edge);
    // The points plottable reads plot_.points directly, so it has no copy of the data to refresh.
    points_ = new PointsPlottable(chart->xAxis, chart->yAxis, plot_.points, Qt::red);
    points_->removeFromLegend();
    curve_ = chart->addGraph();
    curve_->setPen(QPen(kGreen, 2));
    curve_->setLineStyle(QCPGraph::lsLine);
    curve_->setScatterStyle(QCPScatterStyle::ssNone);
    curve_->setAntialiased(true);
    curve_->setName(QStringLiteral("Wielomian z raportu"));
    accurateCurve_ = chart->addGraph();
    accurateCurve_->setPen(QPen(kAccurateBlue, 2, Qt::DashLine));
    accurateCurve_->setLineStyle(QCPGraph::lsLine);
    accurateCurve_->setScatterStyle(QCPScatterStyle::ssNone);
    accurateCurve_->setAntialiased(true);
    accurateCurve_->setName(QStringLiteral("Dopasowanie dokładne"));
    OnSeriesLayer(points_);
    OnSeriesLayer(curve_);
    OnSeriesLayer(accurateCurve_);
    // The legend stays hidden until UpdateAccurateSeries draws both curves, and it uses the axis
    // label font.
    chart->legend->setVisible(false);
    chart->legend->setFont(chart->xAxis->tickLabelFont());
    chart->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);

    // Both tickers are kept, so Prepare can switch between numeric ticks and point labels without
    // rebuilding either one.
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
        // A new report curve changes the x values at which the accurate curve and the bands are
        // sampled, so both flags are set.
        curveChanged_ = true;
        accurateChanged_ = true;
        Redraw();
    });
    plot_.accurate.SetOnChange([this] {
        accurateChanged_ = true;
        Redraw();
    });
}

FunctionChart::~FunctionChart() {
    // The plot data outlive the chart: stop them calling into it.
    plot_.points.SetOnChange({});
    plot_.curve.SetOnChange({});
    plot_.accurate.SetOnChange({});
}

void FunctionChart::ShowBands(bool confidence, bool prediction) {
    if (confidence == confidenceShown_ && prediction == predictionShown_) return;
    confidenceShown_ = confidence;
    predictionShown_ = prediction;
    // The bands are rebuilt as part of the accurate series, hence this flag.
    accurateChanged_ = true;
    Redraw();
}

bool FunctionChart::BandsAvailable() const {
    const fit::AccurateFit* fit = plot_.accurate.Fit();
    return fit && fit->HasModel();
}

// These report what the last Prepare drew, not what is asked for: a checked band stays empty when
// there is no model or its bands do not exist.
bool FunctionChart::ConfidenceBandDrawn() const { return !confidenceUpper_->data()->isEmpty(); }
bool FunctionChart::PredictionBandDrawn() const { return !predictionUpper_->data()->isEmpty(); }
bool FunctionChart::AccurateCurveDrawn() const { return !accurateCurve_->data()->isEmpty(); }

void FunctionChart::UpdateAccurateSeries() {
    const fit::AccurateFit* fit = plot_.accurate.Fit();
    const bool withModel = fit && fit->HasModel();
    std::optional<fit::IntervalBands> bands;
    // IntervalBands is built only when a model exists and at least one band is wanted.
    if (withModel && (confidenceShown_ || predictionShown_)) bands.emplace(*fit, fit::kDefaultConfidenceLevel);
    const bool confidence = bands && bands->Exist() && confidenceShown_;
    const bool prediction = bands && bands->Exist() && predictionShown_;
    // The accurate curve is drawn only when the report is marked unreliable, next to the report's
    // own curve.
    const bool accurateCurve = withModel && plot_.accurate.ReportUnreliable();

    QVector<double> x, value, confidenceLow, confidenceHigh, predictionLow, predictionHigh;
    // All five series are sampled at the report curve's x values. A non-finite model value drops
    // that x from every one of them, so they stay aligned point for point.
    if (confidence || prediction || accurateCurve) {
        for (const fit::ChartPoint& p : plot_.curve.Points()) {
            // fit is not null here, since each of the three flags above needs withModel.
            const double v = fit->Value(p.x);
            if (!std::isfinite(v)) continue;
            x.push_back(p.x);
            value.push_back(v);
            if (bands && bands->Exist()) {
                const fit::HalfWidths half = bands->At(p.x);
                confidenceLow.push_back(v - half.confidence);
                confidenceHigh.push_back(v + half.confidence);
                predictionLow.push_back(v - half.prediction);
                predictionHigh.push_back(v + half.prediction);
            }
        }
    }
    const QVector<double> none;
    // Passing true tells QCustomPlot the keys are already sorted, which holds because the curve's
    // points are kept in ascending x. Series that are not wanted get empty data, which the *Drawn
    // tests read.
    confidenceUpper_->setData(confidence ? x : none, confidence ? confidenceHigh : none, true);
    confidenceLower_->setData(confidence ? x : none, confidence ? confidenceLow : none, true);
    predictionUpper_->setData(prediction ? x : none, prediction ? predictionHigh : none, true);
    predictionLower_->setData(prediction ? x : none, prediction ? predictionLow : none, true);
    accurateCurve_->setData(accurateCurve ? x : none, accurateCurve ? value : none, true);
    // The legend tells the two curves apart, only when both are drawn.
    Plot()->legend->setVisible(accurateCurve);
}

void FunctionChart::Prepare() {
    QCustomPlot* chart = Plot();
    // The margins are reset from the current size on each redraw. The label widening below
    // therefore starts from this base and does not grow across redraws.
    SetMarginShare(kMargin);
    // The report curve's data are copied into the graph only when they have changed.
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
    if (accurateChanged_) {
        UpdateAccurateSeries();
        accurateChanged_ = false;
    }
    // A zoomed or panned view keeps the user's ranges; otherwise the axes fit the data of all the
    // chart's graphs, bands and accurate curve included.
    if (!Zoom()->Zoomed()) chart->rescaleAxes();
    // The first point's label decides for the whole series: an empty label keeps the numeric
    // ticks.
    const bool textLabels = plot_.points.Count() > 0 && !plot_.points.Point(0).label.empty();
    chart->xAxis->setTicker(textLabels ? QSharedPointer<QCPAxisTicker>(labelTicker_) : numericTicker_);
    if (textLabels) {
        // Room at both ends for half of the outermost labels, which stand
        // centred on the first and last point: a long one (x = 1E20) would
        // otherwise run off the window.
        const auto [first, last] = VisibleIndices(plot_.points, chart->xAxis->range());
        // With no visible point, the margins stay as they are.
        if (first <= last) {
            const QFontMetricsF metrics(chart->xAxis->tickLabelFont());
            const auto halfLabel = [&](int i) {
                return static_cast<int>(
                    std::ceil(metrics.horizontalAdvance(QString::fromStdString(plot_.points.Point(i).label)) / 2) + 2);
            };
            QMargins margins = chart->plotLayout()->margins();
            // max keeps at least the share margin set above, so a short label never narrows it.
            margins.setLeft(std::max(margins.left(), halfLabel(first)));
            margins.setRight(std::max(margins.right(), halfLabel(last)));
            chart->plotLayout()->setMargins(margins);
        }
        // The layout runs now so that UpdateBottomLabels maps x to pixels over the plot area this
        // redraw will have.
        LayOut();
        UpdateBottomLabels();
    }
}

// Only the visible points' labels compete. NonOverlappingLabels returns indices into spans, which
// are offset by first to get series indices, with one space's width as the gap between labels.
void FunctionChart::UpdateBottomLabels() {
    const QCPAxis* axis = Plot()->xAxis;
    const QFontMetricsF metrics(axis->tickLabelFont());
    const auto [first, last] = VisibleIndices(plot_.points, axis->range());
    std::vector<LabelSpan> spans;
    for (int i = first; i <= last; ++i) {
        const fit::ChartPoint& p = plot_.points.Point(i);
        spans.push_back({axis->coordToPixel(p.x), metrics.horizontalAdvance(QString::fromStdString(p.label))});
    }
    // The ticks are keyed by x, so a kept label at an x already present replaces the earlier one.
    QMap<double, QString> ticks;
    for (int kept : NonOverlappingLabels(spans, metrics.horizontalAdvance(QLatin1Char(' ')))) {
        const fit::ChartPoint& p = plot_.points.Point(first + kept);
        ticks.insert(p.x, QString::fromStdString(p.label));
    }
    // Ticks stand only at the chosen points, so each label is centred on its point.
    labelTicker_->setTicks(ticks);
}

// A measured point wins over the curve. Points outside the visible y range cannot be hit, while
// curve points are tested as a line over all their pixels. An empty result has a null series, on
// which the readout clears.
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
