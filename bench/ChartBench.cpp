// Redrawing the chart window's two charts at full load: 1000 measured
// points with the curve, and 1000 deviation bars with their marks. Each
// iteration is one frame.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>
#include <cmath>
#include <memory>
#include <qcustomplot.h>

#include "BenchApplication.h"
#include "chart/ChartWindow.h"
#include "fit/PlotData.h"

namespace {

// The number of measured points, which is also the number of deviation bars.
constexpr int kPoints = 1000;
// With step 20/100 = 0.2, samples k = 0 to 101 put the curve at x from 0 to 20.2, just past the
// last point at 19.98.
constexpr int kCurveSamples = 102;

// A chart window at a typical desktop size, filled as a computation fills it.
struct FilledWindow {
    // Declared before form, so both are destroyed after the window that was built on them.
    dopas::fit::PlotData plot;
    dopas::FolderMemory folders;
    std::unique_ptr<dopas::ChartWindow> form;
};

std::unique_ptr<FilledWindow> Filled() {
    BenchApplication("ChartBench");
    auto filled = std::make_unique<FilledWindow>();
    filled->form = std::make_unique<dopas::ChartWindow>(filled->plot, filled->folders);
    dopas::ChartWindow* form = filled->form.get();
    // Shown at a fixed size, so each measured replot covers the same pixel area.
    form->resize(1280, 1000);
    form->show();
    for (int i = 0; i < kPoints; ++i) {
        const double x = i * 0.02;
        const double y = 10 * std::sin(x) + std::sin(i * 7.3);
        // The label is the integer part of x: x = 1.98 gives "1".
        filled->plot.points.AddXY(x, y, std::to_string(static_cast<int>(x)), dopas::fit::kRed);
        filled->plot.deviations.AddXY(x, std::sin(i * 7.3), "", dopas::fit::kNoOwnColour);
    }
    const double step = kPoints * 0.02 / 100;
    for (int k = 0; k < kCurveSamples; ++k)
        filled->plot.curve.AddXY(k * step, 10 * std::sin(k * step), "", dopas::fit::kGreen);
    // Lets the show and the pending updates finish before any timing starts.
    QCoreApplication::processEvents();
    return filled;
}

void RedrawChart(benchmark::State& state, int page) {
    const auto filled = Filled();
    // Page 0 holds the function chart and page 1 the deviation chart; both are found by object
    // name.
    filled->form->findChild<QTabWidget*>(QStringLiteral("pages"))->setCurrentIndex(page);
    QCoreApplication::processEvents();
    auto* chart = filled->form->findChild<QCustomPlot*>(page == 0 ? QStringLiteral("functionChart")
                                                                  : QStringLiteral("deviationChart"));
    // rpImmediateRefresh repaints synchronously, so each iteration includes the paint of one
    // frame.
    for (auto _ : state) chart->replot(QCustomPlot::rpImmediateRefresh);
    state.SetLabel("time per frame");
}

void BM_FunctionChart1000PointsAndCurve(benchmark::State& state) { RedrawChart(state, 0); }
void BM_DeviationChart1000BarsAndMarks(benchmark::State& state) { RedrawChart(state, 1); }

BENCHMARK(BM_FunctionChart1000PointsAndCurve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviationChart1000BarsAndMarks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
