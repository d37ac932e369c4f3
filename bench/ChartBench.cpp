// Redrawing the chart window's two charts at full load: 1000 measured
// points with the curve, and 1000 deviation bars with their marks. Each
// iteration is one frame.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>
#include <cmath>
#include <memory>
#include <qcustomplot.h>

#include "chart/TForm3.h"
#include "fit/Fit.h"

namespace {

constexpr int kPoints = 1000;
constexpr int kCurveSamples = 102;

QApplication& App() {
    static int argc = 1;
    static char name[] = "ChartBench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// A chart window at a typical desktop size, filled as a computation fills it.
std::unique_ptr<TForm3> FilledWindow() {
    App();
    auto form = std::make_unique<TForm3>(nullptr);
    form->resize(1280, 1000);
    form->show();
    for (int i = 0; i < kPoints; ++i) {
        const double x = i * 0.02;
        const double y = 10 * std::sin(x) + std::sin(i * 7.3);
        form->Series1->AddXY(x, y, std::to_string(static_cast<int>(x)), dopas::fit::kRed);
        form->Series3->AddXY(x, std::sin(i * 7.3), "", dopas::fit::kNoOwnColour);
    }
    const double step = kPoints * 0.02 / 100;
    for (int k = 0; k < kCurveSamples; ++k)
        form->Series2->AddXY(k * step, 10 * std::sin(k * step), "", dopas::fit::kGreen);
    QCoreApplication::processEvents();
    return form;
}

void RedrawChart(benchmark::State& state, int page) {
    const auto form = FilledWindow();
    form->PageControl1->setCurrentIndex(page);
    QCoreApplication::processEvents();
    QCustomPlot* chart = page == 0 ? form->Chart1 : form->Chart2;
    for (auto _ : state) chart->replot(QCustomPlot::rpImmediateRefresh);
    state.SetLabel("time per frame");
}

void BM_FunctionChart1000PointsAndCurve(benchmark::State& state) { RedrawChart(state, 0); }
void BM_DeviationChart1000BarsAndMarks(benchmark::State& state) { RedrawChart(state, 1); }

BENCHMARK(BM_FunctionChart1000PointsAndCurve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviationChart1000BarsAndMarks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
