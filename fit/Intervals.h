#pragma once
// How sure a least-squares polynomial is: at a confidence level (0.90, 0.95,
// 0.99 in the window, any 0 < L < 1 in dopas-fit), the interval, t value and
// two-sided p value of each coefficient, the adjusted R², the F test of the
// regression, AIC and BIC (InformationCriteria.h); the confidence interval
// of the mean response and the prediction interval of one new measurement
// at any x, and their half-widths for the chart's bands; and the inverse
// (calibration): the x in the data's range where P(x) = y, each with the x
// whose prediction interval holds y.
//
// Formulas, with N points, degree m, r = AccurateFit::degreesOfFreedom
// (N - m - 1 for a polynomial of degree m), p the free parameters, s the
// residual standard deviation and h(x) = sum over k of q_k(t)^2 the leverage
// (AccurateFit::Leverage, O(m) from the orthonormal basis):
//   coefficient b_k:  b_k ± t_{r,(1+L)/2} SE_k,  t = b_k / SE_k,
//                     p = 2 P(T_r > |t|)
//   adjusted R² = 1 - (1 - R²) (N - 1) / r
//   F = (SSR / (p - 1)) / (SSE / r),  p(F) = P(F_{p-1,r} > F)
//   CI(x) = P(x) ± t_{r,(1+L)/2} s sqrt(h(x))          (mean response)
//   PI(x) = P(x) ± t_{r,(1+L)/2} s sqrt(1 + h(x))      (one new measurement)
// Student's t and Fisher's F come from Boost.Math.
//
// Plain C++, no Qt.

#include <optional>
#include <vector>

#include "fit/AccurateFit.h"

namespace dopas::fit {

// The levels the statistics window offers; the first one it shows is 0.95.
inline constexpr double kConfidenceLevels[] = {0.90, 0.95, 0.99};
inline constexpr double kDefaultConfidenceLevel = 0.95;

// Whether `level` is a usable confidence level: 0 < level < 1.
bool IsConfidenceLevel(double level);

// The two-sided quantile t_{r,(1+level)/2} of Student's t with r degrees of
// freedom. Throws std::invalid_argument for a level outside (0, 1) or r < 1.
double StudentQuantile(double level, long long degreesOfFreedom);
// Two-sided p value of a t statistic: 2 P(T_r > |t|) (0 for an infinite t,
// NaN for NaN).
double StudentPValue(double t, long long degreesOfFreedom);
// Upper tail P(F_{d1,d2} > f) (0 for an infinite f).
double FisherPValue(double f, long long d1, long long d2);

struct Interval {
    double lower = 0;
    double upper = 0;
};

struct CoefficientInference {
    double estimate = 0;
    std::optional<double> standardError;  // absent with no degrees of freedom
    std::optional<Interval> interval;     // estimate ± t SE
    std::optional<double> t;              // estimate / SE (infinite for SE = 0 and a non-zero estimate)
    std::optional<double> p;              // two-sided
};

// Why intervals do not exist for a fit; the windows and dopas-fit say it
// in words.
enum class NoIntervals {
    NoUniquePolynomial,    // RankDeficient
    NoDegreesOfFreedom,    // the polynomial passes through every point
    ScatterOutOfRange,     // s lies beyond the double range
};
std::optional<NoIntervals> NoIntervalsReason(const AccurateFit& fit);

struct FitInference {
    double level = kDefaultConfidenceLevel;
    long long pointCount = 0;                // AccurateFit::pointCount
    long long degreesOfFreedom = 0;          // AccurateFit::degreesOfFreedom
    std::optional<double> tQuantile;         // t_{r,(1+L)/2}, when r >= 1
    std::vector<CoefficientInference> coefficients;  // highest power first; empty without coefficients
    std::optional<double> adjustedRSquared;  // absent without R² or degrees of freedom
    std::optional<double> f;                 // AccurateFit::fStatistic
    std::optional<double> pF;
    std::optional<double> aic;               // absent for SSE = 0 or no fit
    std::optional<double> bic;
    std::optional<NoIntervals> noIntervals;  // NoIntervalsReason
};

// Everything above for the fit at `level`. Throws std::invalid_argument for
// a level outside (0, 1).
FitInference Infer(const AccurateFit& fit, double level);

// The half-widths of the confidence band (of the mean response) and of the
// prediction band (of one new measurement) at any x, with the t quantile
// taken once: each At() costs O(m) from the fit's orthonormal basis,
// evaluated in double (AccurateFit::LeverageInDouble) since it draws.
struct HalfWidths {
    double confidence = 0;
    double prediction = 0;
};

class IntervalBands {
public:
    // Throws std::invalid_argument for a level outside (0, 1).
    IntervalBands(const AccurateFit& fit, double level);
    // False when the fit has no s (no degrees of freedom, or no model):
    // At() then gives NaN.
    bool Exist() const { return exist_; }
    HalfWidths At(double x) const;
    // The same for a leverage already known (AccurateFit::ValueWithLeverage).
    HalfWidths WithLeverage(double leverage) const;

private:
    AccurateFit fit_;  // a copy: it shares the basis
    bool exist_ = false;
    double t_ = 0;
    double s_ = 0;
};

// The half-widths at one x and level (the t quantile taken anew each call:
// for many x, one IntervalBands). NaN where s does not exist.
HalfWidths BandHalfWidths(const AccurateFit& fit, double level, double x);

// P(x) with its confidence interval of the mean and prediction interval of
// one new measurement; the intervals are absent when s does not exist.
struct Prediction {
    double x = 0;
    double value = 0;
    std::optional<Interval> confidence;
    std::optional<Interval> prediction;
};
Prediction Predict(const AccurateFit& fit, double level, double x);

// One solution of P(x) = y in the data's x range, with the x whose
// prediction interval holds y: the stretch around x where
// |P(x') - y| <= PI half-width at x'. An end of that stretch is searched for
// up to one width of the data's x range beyond the range; absent where it
// lies farther (or when s does not exist).
struct InverseSolution {
    double x = 0;
    std::optional<double> lower;
    std::optional<double> upper;
};

// Every x in [xLowest, xHighest] where P(x) = y, ascending. P - y is
// sampled at max(64, 8 (m + 1)) + 1 evenly spaced x and each change of sign (or a
// sample where P = y exactly) is refined by bisection to the nearest double;
// a root where P only touches y without crossing it between two samples can
// be missed. Empty without a model.
std::vector<InverseSolution> Inverse(const AccurateFit& fit, double level, double y);

}  // namespace dopas::fit
