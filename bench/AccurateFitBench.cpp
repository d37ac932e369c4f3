// The accurate fit of 1000 points at degrees 3, 30 and 200 (x evenly over
// [-1, 1]), and the judgement of a report against it (two residual sums of
// squares in double-double), which the program runs after each fit; and the
// table of candidate degrees 1 to 50 over 1000 points (goal: under 10 ms).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "fit/AccurateFit.h"
#include "fit/DegreeTable.h"

namespace {

struct Points {
    std::vector<double> x, y;
};

Points MakePoints(int n) {
    Points points;
    for (int i = 0; i < n; ++i) {
        const double x = -1.0 + 2.0 * i / (n - 1);
        points.x.push_back(x);
        points.y.push_back(std::sin(3 * x) + 0.1 * x * x + 0.01 * std::cos(1000.0 * i));
    }
    return points;
}

void FitAccurately(benchmark::State& state) {
    const Points points = MakePoints(static_cast<int>(state.range(0)));
    const int degree = static_cast<int>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(dopas::fit::FitAccurately(points.x, points.y, degree));
}

void JudgeReport(benchmark::State& state) {
    const Points points = MakePoints(static_cast<int>(state.range(0)));
    const int degree = static_cast<int>(state.range(1));
    const dopas::fit::AccurateFit fit = dopas::fit::FitAccurately(points.x, points.y, degree);
    if (fit.status != dopas::fit::AccurateFitStatus::Ok) {
        state.SkipWithError("no coefficients to judge");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(dopas::fit::JudgeReport(points.x, points.y, fit.coefficients, fit));
}

void DegreeTable(benchmark::State& state) {
    const Points points = MakePoints(static_cast<int>(state.range(0)));
    const dopas::fit::Points fitPoints{points.x, points.y};
    const int maxDegree = static_cast<int>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(dopas::fit::BuildDegreeTable(fitPoints, maxDegree));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1000, 3})->Args({1000, 30})->Args({1000, 200})->Unit(benchmark::kMillisecond);
}

BENCHMARK(FitAccurately)->Apply(Sizes);
BENCHMARK(JudgeReport)->Apply(Sizes);
BENCHMARK(DegreeTable)->Args({1000, 20})->Args({1000, 50})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
