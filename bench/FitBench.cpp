// The engine beside the literal reference: the whole computation for
// several sizes with x evenly over [-1, 1], and the forward elimination
// alone. Each pair runs in one go so that the two can be compared. Then
// the elimination on one thread beside two, at m = 999 and by size.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <vector>

#include "fit/Elimination.h"
#include "fit/Fit.h"
#include "platform/Errors.h"
#include "reference/ReferenceFit.h"

namespace {

using dopas::fit::FitRun;

double X(int i, int n) { return -1.0 + 2.0 * i / (n - 1); }
double Y(double x) { return std::sin(3 * x) + 0.1 * x * x; }

std::string Text(double v) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

using Implementation = FitRun (*)(const std::vector<std::string>&, const std::vector<std::string>&, int, char);

void WholeFit(benchmark::State& state, Implementation run) {
    const int n = static_cast<int>(state.range(0));
    const int degree = static_cast<int>(state.range(1));
    std::vector<std::string> xs, ys;
    for (int i = 0; i < n; ++i) {
        xs.push_back(Text(X(i, n)));
        ys.push_back(Text(Y(X(i, n))));
    }
    // N = 1000, m = 999 ends in an overflow, in the elimination (see below):
    // the run holds it.
    for (auto _ : state) benchmark::DoNotOptimize(run(xs, ys, degree, '.'));
}

// Eliminates a fresh copy of the matrix in each iteration. With N = 1000
// and m = 999 the normal equations overflow part-way (at pivot column 42:
// the elimination scales each row by A[p][p] / A[r][p]), which ends the
// computation as it ends the whole fit; the lower triangle of ones is
// eliminated through all its columns with every row updated and no growth.
void Eliminate(benchmark::State& state, void (*eliminate)(double**, int), std::vector<double> original, int m) {
    std::vector<double> work(original.size());
    std::vector<double*> rows(m + 1);
    for (int r = 0; r <= m; ++r) rows[r] = &work[r * (m + 2)];
    for (auto _ : state) {
        state.PauseTiming();
        work = original;
        state.ResumeTiming();
        try {
            eliminate(rows.data(), m);
        } catch (const dopas::EOverflow&) {
        }
        benchmark::DoNotOptimize(work.data());
    }
}

void NormalEquations(benchmark::State& state, void (*eliminate)(double**, int)) {
    const int n = 1000;
    const int m = 999;
    std::vector<double> s(2 * m + 1, 0.0), t(m + 1, 0.0);
    for (int i = 0; i < n; ++i) {
        double power = 1;
        for (int k = 0; k <= 2 * m; ++k, power *= X(i, n)) {
            s[k] += power;
            if (k <= m) t[k] += power * Y(X(i, n));
        }
    }
    std::vector<double> a((m + 1) * (m + 2));
    for (int r = 0; r <= m; ++r) {
        for (int c = 0; c <= m; ++c) a[r * (m + 2) + c] = s[r + c];
        a[r * (m + 2) + m + 1] = t[r];
    }
    Eliminate(state, eliminate, a, m);
}

std::vector<double> LowerTriangleOfOnes(int m) {
    std::vector<double> a((m + 1) * (m + 2), 0.0);
    for (int r = 0; r <= m; ++r) {
        for (int c = 0; c <= r; ++c) a[r * (m + 2) + c] = 1;
        a[r * (m + 2) + m + 1] = r;
    }
    return a;
}

void TriangleOfOnes(benchmark::State& state, void (*eliminate)(double**, int)) {
    const int m = 999;
    Eliminate(state, eliminate, LowerTriangleOfOnes(m), m);
}

void OneThread(double** a, int m) { dopas::fit::EliminateForwardOn(a, m, {1, 0}); }
void TwoThreads(double** a, int m) {
    dopas::fit::EliminateForwardOn(a, m, {2, dopas::fit::kMinSplitElements});
}

// The triangle of ones of degree m (the benchmark's argument) on one thread
// or two: where the second thread starts to pay.
void TriangleBySize(benchmark::State& state, void (*eliminate)(double**, int)) {
    const int m = static_cast<int>(state.range(0));
    Eliminate(state, eliminate, LowerTriangleOfOnes(m), m);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1000, 999})->Args({1000, 20})->Args({10, 3})->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(WholeFit, engine, &dopas::fit::RunFit)->Apply(Sizes);
BENCHMARK_CAPTURE(WholeFit, reference, &reference::RunFit)->Apply(Sizes);
BENCHMARK_CAPTURE(NormalEquations, engine, &dopas::fit::EliminateForward)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NormalEquations, reference, &reference::EliminateForward)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TriangleOfOnes, engine, &dopas::fit::EliminateForward)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TriangleOfOnes, reference, &reference::EliminateForward)->Unit(benchmark::kMillisecond);
// Wall-clock time: the second thread's work does not show in the calling
// thread's processor time.
BENCHMARK_CAPTURE(TriangleOfOnes, one_thread, &OneThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TriangleOfOnes, two_threads, &TwoThreads)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NormalEquations, one_thread, &OneThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NormalEquations, two_threads, &TwoThreads)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TriangleBySize, one_thread, &OneThread)
    ->Arg(120)->Arg(250)->Arg(350)->Arg(500)->Arg(700)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TriangleBySize, two_threads, &TwoThreads)
    ->Arg(120)->Arg(250)->Arg(350)->Arg(500)->Arg(700)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
