// The accurate fit of 1000 points at degrees 3, 30 and 200 (x evenly over
// [-1, 1]), and the judgement of a report against it (two residual sums of
// squares in double-double), which the program runs after each fit; the
// table of candidate degrees 1 to 50 over 1000 points (goal: under 10 ms);
// and all the statistics window shows of a fit at 1000 points and degree
// 30, the fit included: the intervals and tests at one level, P(x) with its
// intervals, the inverse, the covariance matrix, the three formulas, and
// both bands at 1000 curve samples (what the chart draws).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "fit/AccurateFit.h"
#include "fit/DegreeTable.h"
#include "fit/Formula.h"
#include "fit/Intervals.h"
#include "fit/Points.h"

namespace {

dopas::fit::Points MakePoints(int n) {
    dopas::fit::Points points;
    for (int i = 0; i < n; ++i) {
        const double x = -1.0 + 2.0 * i / (n - 1);
        points.x.push_back(x);
        points.y.push_back(std::sin(3 * x) + 0.1 * x * x + 0.01 * std::cos(1000.0 * i));
    }
    return points;
}

void FitAccurately(benchmark::State& state) {
    const dopas::fit::Points points = MakePoints(static_cast<int>(state.range(0)));
    const int degree = static_cast<int>(state.range(1));
    const dopas::fit::FitRequest request{points, degree};
    for (auto _ : state) benchmark::DoNotOptimize(dopas::fit::FitAccurately(request));
}

void JudgeReport(benchmark::State& state) {
    const dopas::fit::Points points = MakePoints(static_cast<int>(state.range(0)));
    const int degree = static_cast<int>(state.range(1));
    const dopas::fit::AccurateFit fit = dopas::fit::FitAccurately({points, degree});
    if (fit.status != dopas::fit::AccurateFitStatus::Ok) {
        state.SkipWithError("no coefficients to judge");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(dopas::fit::JudgeReport(points.x, points.y, fit.coefficients, fit));
}

void DegreeTable(benchmark::State& state) {
    const dopas::fit::Points points = MakePoints(static_cast<int>(state.range(0)));
    const int maxDegree = static_cast<int>(state.range(1));
    const dopas::fit::FitRequest request{points, maxDegree};
    for (auto _ : state) benchmark::DoNotOptimize(dopas::fit::BuildDegreeTable(request));
}

void StatisticsWindow(benchmark::State& state) {
    const dopas::fit::Points points = MakePoints(static_cast<int>(state.range(0)));
    const dopas::fit::FitRequest request{points, static_cast<int>(state.range(1))};
    constexpr int kCurveSamples = 1000;
    for (auto _ : state) {
        const dopas::fit::AccurateFit fit = dopas::fit::FitAccurately(request);
        benchmark::DoNotOptimize(dopas::fit::Infer(fit, 0.95));
        benchmark::DoNotOptimize(dopas::fit::Predict(fit, 0.95, 0.3));
        benchmark::DoNotOptimize(dopas::fit::Inverse(fit, 0.95, 0.5));
        benchmark::DoNotOptimize(fit.Covariance());
        for (auto kind : {dopas::fit::FormulaKind::Sheet, dopas::fit::FormulaKind::C, dopas::fit::FormulaKind::Python})
            benchmark::DoNotOptimize(dopas::fit::FormulaText(fit, kind, ','));
        const dopas::fit::IntervalBands bands(fit, 0.95);
        for (int i = 0; i < kCurveSamples; ++i)
            benchmark::DoNotOptimize(bands.At(-1.0 + 2.0 * i / (kCurveSamples - 1)));
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1000, 3})->Args({1000, 30})->Args({1000, 200})->Unit(benchmark::kMillisecond);
}

BENCHMARK(FitAccurately)->Apply(Sizes);
BENCHMARK(JudgeReport)->Apply(Sizes);
BENCHMARK(DegreeTable)->Args({1000, 20})->Args({1000, 50})->Unit(benchmark::kMillisecond);
BENCHMARK(StatisticsWindow)->Args({1000, 30})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
