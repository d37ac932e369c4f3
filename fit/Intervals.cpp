/*
 * Turns an AccurateFit into inference. Infer fills each coefficient's interval, t and p, the
 * adjusted R², the F test and AIC/BIC. IntervalBands takes the t quantile and s once and turns a
 * leverage into band half-widths. Predict and Inverse use those bands at one x, or around each
 * root of P(x) = y. NoIntervalsReason decides whether intervals exist for all of them, and each
 * entry point that takes a level throws std::invalid_argument for one outside (0, 1).
 */
#include "fit/Intervals.h"

#include <algorithm>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "fit/InformationCriteria.h"

namespace dopas::fit {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

void CheckLevel(double level) {
    if (!IsConfidenceLevel(level)) throw std::invalid_argument("confidence level outside (0, 1)");
}

// The largest double strictly between a and b's midpoint, or nothing when a
// and b are neighbours: bisection ends at the nearest double.
std::optional<double> Between(double a, double b) {
    const double middle = a + 0.5 * (b - a);
    // Once a and b are adjacent doubles, the computed midpoint rounds to one of them, and that
    // ends the bisection loops in Inverse.
    if (middle == a || middle == b) return std::nullopt;
    return middle;
}

}  // namespace

bool IsConfidenceLevel(double level) { return level > 0.0 && level < 1.0; }

double StudentQuantile(double level, long long degreesOfFreedom) {
    CheckLevel(level);
    if (degreesOfFreedom < 1) throw std::invalid_argument("no degrees of freedom");
    const boost::math::students_t distribution(static_cast<double>(degreesOfFreedom));
    // (1 + L) / 2 taken as the upper tail (1 - L) / 2, which keeps its digits.
    return boost::math::quantile(boost::math::complement(distribution, (1.0 - level) / 2.0));
}

double StudentPValue(double t, long long degreesOfFreedom) {
    if (std::isnan(t) || degreesOfFreedom < 1) return kNaN;
    // An infinite t, which Infer gives for SE = 0 with a non-zero estimate, lies beyond every
    // quantile, so its p is exactly 0.
    if (std::isinf(t)) return 0.0;
    const boost::math::students_t distribution(static_cast<double>(degreesOfFreedom));
    return 2.0 * boost::math::cdf(boost::math::complement(distribution, std::fabs(t)));
}

double FisherPValue(double f, long long d1, long long d2) {
    if (std::isnan(f) || d1 < 1 || d2 < 1) return kNaN;
    if (std::isinf(f)) return 0.0;
    const boost::math::fisher_f distribution(static_cast<double>(d1), static_cast<double>(d2));
    // A negative f is taken as 0, where the upper tail is 1.
    return boost::math::cdf(boost::math::complement(distribution, std::max(f, 0.0)));
}

std::optional<NoIntervals> NoIntervalsReason(const AccurateFit& fit) {
    // The checks run in this order, so a rank-deficient fit is reported as such even when it also
    // has no degrees of freedom.
    if (fit.status == AccurateFitStatus::RankDeficient) return NoIntervals::NoUniquePolynomial;
    if (fit.degreesOfFreedom <= 0) return NoIntervals::NoDegreesOfFreedom;
    if (!fit.residualSd || !std::isfinite(*fit.residualSd)) return NoIntervals::ScatterOutOfRange;
    return std::nullopt;
}

FitInference Infer(const AccurateFit& fit, double level) {
    CheckLevel(level);
    FitInference result;
    result.level = level;
    result.pointCount = fit.pointCount;
    result.degreesOfFreedom = fit.degreesOfFreedom;
    result.noIntervals = NoIntervalsReason(fit);
    const long long pointCount = fit.pointCount;
    const long long r = result.degreesOfFreedom;
    // The coefficient intervals below read this quantile only when noIntervals is absent.
    // NoIntervalsReason allows that only for r >= 1, so the quantile is always set there.
    if (r >= 1) result.tQuantile = StudentQuantile(level, r);

    for (std::size_t k = 0; k < fit.coefficients.size(); ++k) {
        CoefficientInference c;
        c.estimate = fit.coefficients[k];
        if (k < fit.standardErrors.size() && !result.noIntervals) {
            const double se = fit.standardErrors[k];
            c.standardError = se;
            c.interval = Interval{c.estimate - *result.tQuantile * se, c.estimate + *result.tQuantile * se};
            // SE = 0 gives an infinite t with the estimate's sign. A zero estimate gives NaN
            // instead, which is dropped, so neither t nor p is reported.
            c.t = se > 0.0 ? c.estimate / se : (c.estimate == 0.0 ? kNaN : std::copysign(kInf, c.estimate));
            if (std::isnan(*c.t)) c.t.reset();
            if (c.t) c.p = StudentPValue(*c.t, r);
        }
        result.coefficients.push_back(c);
    }

    if (fit.rSquared && r >= 1)
        result.adjustedRSquared =
            1.0 - (1.0 - *fit.rSquared) * (static_cast<double>(pointCount - 1) / static_cast<double>(r));
    const int regression = fit.parameters - 1;  // the parameters beyond the constant
    // The F test needs at least one parameter beyond the constant, so a degree-0 fit has no F and
    // no p(F).
    if (fit.fStatistic && r >= 1 && regression >= 1) {
        result.f = fit.fStatistic;
        result.pF = FisherPValue(*fit.fStatistic, regression, r);
    }
    // Aic and Bic also give nothing for SSE = 0 or no points.
    if (fit.status != AccurateFitStatus::RankDeficient) {
        result.aic = Aic(pointCount, fit.sse, fit.parameters);
        result.bic = Bic(pointCount, fit.sse, fit.parameters);
    }
    return result;
}

IntervalBands::IntervalBands(const AccurateFit& fit, double level) : fit_(fit) {
    CheckLevel(level);
    // Without bands, t_ and s_ stay 0 and every half-width is NaN. s_ is read only after
    // NoIntervalsReason has found residualSd set and finite.
    exist_ = fit.HasModel() && !NoIntervalsReason(fit);
    if (!exist_) return;
    t_ = StudentQuantile(level, fit.degreesOfFreedom);
    s_ = *fit.residualSd;
}

HalfWidths IntervalBands::At(double x) const {
    return exist_ ? WithLeverage(fit_.LeverageInDouble(x)) : HalfWidths{kNaN, kNaN};
}

HalfWidths IntervalBands::WithLeverage(double leverage) const {
    if (!exist_) return {kNaN, kNaN};
    // t s sqrt(h) rather than sqrt(t^2 s^2 h): s may be near the top of the double range.
    return {t_ * s_ * std::sqrt(leverage), t_ * s_ * std::sqrt(1.0 + leverage)};
}

HalfWidths BandHalfWidths(const AccurateFit& fit, double level, double x) { return IntervalBands(fit, level).At(x); }

Prediction Predict(const AccurateFit& fit, double level, double x) {
    const IntervalBands bands(fit, level);
    Prediction result;
    result.x = x;
    // The value is always filled; the intervals are filled only where the bands exist, each
    // symmetric about P(x).
    const AccurateFit::ValueAndLeverage at = fit.ValueWithLeverage(x);
    result.value = at.value;
    if (bands.Exist()) {
        const HalfWidths widths = bands.WithLeverage(at.leverage);
        result.confidence = Interval{result.value - widths.confidence, result.value + widths.confidence};
        result.prediction = Interval{result.value - widths.prediction, result.value + widths.prediction};
    }
    return result;
}

std::vector<InverseSolution> Inverse(const AccurateFit& fit, double level, double y) {
    CheckLevel(level);
    std::vector<InverseSolution> solutions;
    // A constant polynomial has no x to solve for, so nothing is returned even when it equals y.
    if (!fit.HasModel() || fit.degree < 1) return solutions;
    const double lowest = fit.xLowest;
    const double highest = fit.xHighest;
    const double width = highest - lowest;
    const auto difference = [&](double x) { return fit.Value(x) - y; };

    // The roots, by sampling and bisection.
    const int samples = std::max(64, 8 * (fit.degree + 1));
    std::vector<double> roots;
    double previousX = lowest;
    double previous = difference(lowest);
    if (previous == 0.0) roots.push_back(lowest);
    for (int i = 1; i <= samples; ++i) {
        // The last sample is set to highest exactly, since lowest + width * 1 may round off the
        // range's end. For example, degree 10 gives max(64, 88) = 88 steps, so 89 evaluations.
        const double x = i == samples ? highest : lowest + width * (static_cast<double>(i) / samples);
        const double value = difference(x);
        if (value == 0.0) {
            roots.push_back(x);
        } else if (previous != 0.0 && (value < 0.0) != (previous < 0.0)) {
            double a = previousX, b = x;
            double fa = previous;
            while (const auto middle = Between(a, b)) {
                const double fm = difference(*middle);
                if (fm == 0.0) {
                    a = b = *middle;
                    break;
                }
                if ((fm < 0.0) == (fa < 0.0)) {
                    a = *middle;
                    fa = fm;
                } else {
                    b = *middle;
                }
            }
            // The neighbour with the smaller |P - y|.
            roots.push_back(std::fabs(difference(a)) <= std::fabs(difference(b)) ? a : b);
        }
        previousX = x;
        previous = value;
    }

    // Around each root, the stretch where the prediction band holds y:
    // stepped outward, then the edge bisected.
    const IntervalBands bands(fit, level);
    // The outward walk uses the sampling step. Each edge search gives up, returning no edge, once
    // it passes one range width beyond either end.
    const double step = width / samples;
    const auto inside = [&](double x) {
        const AccurateFit::ValueAndLeverage at = fit.ValueWithLeverage(x);
        return std::fabs(at.value - y) <= bands.WithLeverage(at.leverage).prediction;
    };
    const auto edge = [&](double root, double direction) -> std::optional<double> {
        double in = root;
        for (int i = 1;; ++i) {
            const double x = root + direction * step * i;
            if (x < lowest - width || x > highest + width) return std::nullopt;
            if (!inside(x)) {
                double out = x;
                while (const auto middle = Between(in, out)) (inside(*middle) ? in : out) = *middle;
                return in;
            }
            in = x;
        }
    };
    for (double root : roots) {
        InverseSolution solution;
        solution.x = root;
        // With all x equal, the width and the step are 0 and the outward walk would not move, so
        // no stretch is searched then.
        if (bands.Exist() && width > 0.0) {
            solution.lower = edge(root, -1.0);
            solution.upper = edge(root, 1.0);
        }
        solutions.push_back(solution);
    }
    return solutions;
}

}  // namespace dopas::fit
