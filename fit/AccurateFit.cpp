#include "fit/AccurateFit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

#include "fit/Basis.h"
#include "fit/DoubleDouble.h"
#include "fit/InnerProducts.h"

namespace dopas::fit {

namespace {

using namespace dd;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The refinement of the fit stops when a correction is below this part of
// the largest coefficient (double-double resolves about 2^-104).
constexpr double kRefinementDone = 0x1p-100;
constexpr int kMaxRefinements = 5;

// T: column k holds the coefficients of q_k in powers of x (T(i, k), i <= k),
// by the same recurrence on coefficients with t = (x - c) * invH.
std::vector<DD> CoefficientsInX(const Recurrence& basis, DD c, DD invH) {
    const int p = basis.p;
    std::vector<DD> T(static_cast<std::size_t>(p) * p);  // T[i * p + k]
    auto at = [&](int i, int k) -> DD& { return T[static_cast<std::size_t>(i) * p + k]; };
    at(0, 0) = basis.inverse[0];
    for (int k = 0; k + 1 < p; ++k) {
        for (int i = 0; i <= k + 1; ++i) {
            // ((x - c) * invH) q_k: the x^i coefficient is (T(i-1, k) - c T(i, k)) * invH.
            DD v = i <= k ? -(c * at(i, k)) : DD{};
            if (i > 0) v = v + at(i - 1, k);
            v = v * invH;
            for (int j = std::max(basis.first[k], i); j <= k; ++j) v = v - basis.H(j, k) * at(i, j);
            at(i, k + 1) = v * basis.inverse[k + 1];
        }
    }
    return T;
}

// R = T^-1 (V = Q R): column j holds x^j in the basis q, built by
// x^(j+1) = (c + h t) x^j with t q_k = sum over l of h(l, k) q_l.
std::vector<DD> VandermondeR(const Recurrence& basis, DD c, DD halfWidth) {
    const int p = basis.p;
    std::vector<DD> R(static_cast<std::size_t>(p) * p);  // R[k * p + j]
    auto at = [&](int k, int j) -> DD& { return R[static_cast<std::size_t>(k) * p + j]; };
    at(0, 0) = FromDouble(1.0) / basis.inverse[0];
    for (int j = 0; j + 1 < p; ++j) {
        for (int k = 0; k <= j; ++k) {
            const DD r = at(k, j);
            if (r.hi == 0.0) continue;
            at(k, j + 1) = at(k, j + 1) + c * r;
            const DD hr = halfWidth * r;
            for (int l = basis.first[k]; l <= k + 1; ++l) at(l, j + 1) = at(l, j + 1) + basis.H(l, k) * hr;
        }
    }
    return R;
}

// The power iteration of the condition estimate: it stops when an estimate
// grows by less than this part (a few digits are all a condition needs), or
// after this many steps (it converges from below, so a cut estimate is
// still a lower bound).
constexpr double kPowerIterationSettled = 1e-6;
constexpr int kMaxPowerIterations = 200;

// The power iteration's start: all components positive and unequal, so it
// has no special alignment with any singular vector of the matrices met.
double PowerIterationStart(int i) { return 1.0 + 0.5 * std::sin(1.0 + 3.0 * i); }

// The largest singular value of a p x p matrix (the hi parts of `a`, row
// major), by power iteration on a'a.
double LargestSingularValue(const std::vector<DD>& a, int p) {
    double scale = 0.0;
    for (const DD& v : a) {
        if (!std::isfinite(v.hi)) return kInf;
        scale = std::max(scale, std::fabs(v.hi));
    }
    if (scale == 0.0) return 0.0;
    std::vector<double> m(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) m[i] = a[i].hi / scale;

    std::vector<double> v(p), u(p);
    for (int i = 0; i < p; ++i) v[i] = PowerIterationStart(i);
    double estimate = 0.0;
    for (int iteration = 0; iteration < kMaxPowerIterations; ++iteration) {
        double vNorm = 0.0;
        for (double e : v) vNorm += e * e;
        vNorm = std::sqrt(vNorm);
        if (vNorm == 0.0) break;
        for (double& e : v) e /= vNorm;
        double uNorm = 0.0;
        for (int r = 0; r < p; ++r) {
            double s = 0.0;
            for (int col = 0; col < p; ++col) s += m[static_cast<std::size_t>(r) * p + col] * v[col];
            u[r] = s;
            uNorm += s * s;
        }
        uNorm = std::sqrt(uNorm);
        const double previous = estimate;
        estimate = uNorm;
        std::fill(v.begin(), v.end(), 0.0);
        for (int r = 0; r < p; ++r)
            for (int col = 0; col < p; ++col) v[col] += m[static_cast<std::size_t>(r) * p + col] * u[r];
        if (estimate - previous <= kPowerIterationSettled * estimate) break;
    }
    return estimate * scale;
}

void CheckPoints(const std::vector<double>& x, const std::vector<double>& y) {
    if (x.size() != y.size()) throw std::invalid_argument("x and y differ in number");
}

}  // namespace

// The recurrence and the coordinates of the fit in the basis, with what maps
// x to t and y to its scaled form: enough to give P, its variance and the
// leverage at any x. Immutable once made, so results share it freely.
struct FitModel {
    Recurrence recurrence;
    XScale scale;
    int yExponent = 0;         // the fit was made on y * 2^-yExponent
    std::vector<DD> d;         // P = 2^yExponent * sum over k of d_k q_k
    std::optional<DD> variance;  // s^2 on the scaled y, when s exists
    std::vector<double> residuals;

    DD T(double x) const { return scale.T(x); }
};

namespace {

// The coefficient of x^i of P = 2^yExponent * sum over k of d_k q_k, from
// T, the coefficients of the q in powers of x (see CoefficientsInX):
// sum over k >= i of T(i, k) d_k in double-double, rounded once.
double PowerCoefficient(const std::vector<DD>& T, const std::vector<DD>& d, int i, int yExponent) {
    const int p = static_cast<int>(d.size());
    DD sum;
    for (int k = i; k < p; ++k) sum = sum + T[static_cast<std::size_t>(i) * p + k] * d[k];
    return std::ldexp(sum.hi, yExponent);
}

// The 2-norm of the `count` values from a[start] on, as a DD scaled by
// 2^-exponent: taken scaled, so that neither the squares of tiny values
// underflow nor those of huge ones overflow.
DD ScaledNorm(const std::vector<DD>& a, std::size_t start, int count, int& exponent) {
    double largest = 0.0;
    for (int k = 0; k < count; ++k) largest = std::max(largest, std::fabs(a[start + k].hi));
    exponent = 0;
    if (largest == 0.0 || !std::isfinite(largest)) return FromDouble(largest);
    std::frexp(largest, &exponent);
    DD squares;
    for (int k = 0; k < count; ++k) {
        const DD v = Ldexp(a[start + k], -exponent);
        squares = squares + v * v;
    }
    return Sqrt(squares);
}

// The least-squares polynomial of `degree` over the request's points, with
// the request's count of free parameters at that degree.
AccurateFit FitOfDegree(const FitRequest& request, int degree, const std::stop_token& stop) {
    const std::vector<double>& x = request.points.x;
    const std::vector<double>& y = request.points.y;
    CheckFitInput(request.points, degree);

    AccurateFit fit;
    fit.degree = degree;
    fit.sse = kNaN;
    fit.condition = kInf;
    const int n = static_cast<int>(x.size());
    const int m = degree;
    const int p = m + 1;  // the basis q_0 .. q_m
    fit.pointCount = n;
    fit.parameters = request.FreeParametersAt(m);
    fit.degreesOfFreedom = request.DegreesOfFreedomAt(m);

    const XRange range = RangeOf(x);
    fit.distinctX = range.distinct;
    fit.xLowest = range.lowest;
    fit.xHighest = range.highest;
    if (range.distinct < p) {
        // No unique polynomial, but the least sum of squares exists: the
        // polynomial of degree distinct - 1 through the mean y at each x
        // attains it, and so does every one of higher degree.
        const AccurateFit lower = FitOfDegree(request, range.distinct - 1, stop);
        fit.sse = lower.sse;
        fit.rSquared = lower.rSquared;
        return fit;
    }

    auto model = std::make_shared<FitModel>();
    model->scale = ScaleOver(range);
    const std::vector<DD> t = ScaleX(x, model->scale);

    // y scaled by a power of two, undone at the end.
    const int yExponent = YExponent(y);
    model->yExponent = yExponent;
    const std::vector<double> ys = ScaleY(y, yExponent);

    Basis basis;
    const InnerProduct inner(request);
    if (BuildBasis(t, p, inner, basis, stop) < p) return fit;

    // d = Q'y, refined with double-double residuals r = y - Q d: d += Q'r.
    // With Q orthonormal to double-double precision one pass settles it;
    // the refinement makes the result the least-squares one even where Q
    // is a little off (it converges as ||Q'Q - I||).
    std::vector<DD>& d = model->d;
    d.assign(p, DD{});
    std::vector<DD> r(n);
    for (int k = 0; k < p; ++k) {
        const DD* qk = basis.Row(k);
        d[k] = inner.WithData(qk, ys);
    }
    for (int refinement = 0; refinement < kMaxRefinements; ++refinement) {
        for (int i = 0; i < n; ++i) r[i] = FromDouble(ys[i]);
        for (int k = 0; k < p; ++k) {
            const DD* qk = basis.Row(k);
            for (int i = 0; i < n; ++i) r[i] = r[i] - qk[i] * d[k];
        }
        double largestD = 0.0;
        double largestCorrection = 0.0;
        for (int k = 0; k < p; ++k) {
            const DD correction = inner(basis.Row(k), r.data());
            d[k] = d[k] + correction;
            largestD = std::max(largestD, std::fabs(d[k].hi));
            largestCorrection = std::max(largestCorrection, std::fabs(correction.hi));
        }
        // r belongs to d before this correction; a correction this small
        // changes the residuals by about 2^-100 of the data's magnitude and
        // their sum of squares only in its second order.
        if (largestCorrection <= kRefinementDone * largestD) break;
    }
    model->residuals.resize(n);
    // ys is scaled to a largest magnitude in [0.5, 1): the resolution needs no
    // further scale. The rounding left in r is cleared before the sums too:
    // scaled back by 2^(2 yExponent) it would otherwise turn an exact fit of
    // y near the top of the double range into SSE = infinity.
    for (int i = 0; i < n; ++i) {
        if (std::fabs(r[i].hi) <= kResidualResolution) r[i] = DD{};
        model->residuals[i] = std::ldexp(r[i].hi, yExponent);
    }

    const DD sse = inner(r.data(), r.data());
    const DD sst = inner.SquaresAboutMean(ys);
    fit.sse = std::ldexp(sse.hi, 2 * yExponent);
    if (sst.hi > 0.0) fit.rSquared = (FromDouble(1.0) - sse / sst).hi;
    // s^2 = SSE over the degrees of freedom; F sets the fit's parameters
    // beyond the constant against them.
    const long long df = fit.degreesOfFreedom;
    const DD variance = df > 0 ? sse / FromDouble(static_cast<double>(df)) : DD{};
    if (df > 0) {
        fit.residualSd = std::ldexp(Sqrt(variance).hi, yExponent);
        model->variance = variance;
        const int regression = fit.parameters - 1;
        if (regression > 0 && sst.hi > 0.0)
            fit.fStatistic = sse.hi > 0.0 ? ((sst - sse) / sse *
                                             (FromDouble(static_cast<double>(df)) / FromDouble(regression))).hi
                                          : kInf;
    }

    const std::vector<DD> T = CoefficientsInX(basis, model->scale.c, model->scale.invH);
    const std::vector<DD> R = VandermondeR(basis, model->scale.c, model->scale.halfWidth);
    fit.condition = LargestSingularValue(T, p) * LargestSingularValue(R, p);
    if (!std::isfinite(fit.condition)) fit.condition = kInf;

    fit.status = AccurateFitStatus::Ok;
    const double largestX = std::max(std::fabs(range.lowest), std::fabs(range.highest));
    if (m > 0 && m * std::log2(largestX) >= 1024.0) fit.status = AccurateFitStatus::OutOfRange;

    // The coefficients T d; the standard errors s * sqrt(sum over k of
    // T(i, k)^2), from the diagonal of (V'V)^-1 = (R'R)^-1 = T T', the norm
    // taken scaled so that a row of tiny T (x far from 0) keeps its digits.
    std::vector<double> coefficients(p);
    std::vector<double> standardErrors(fit.residualSd ? p : 0);
    const DD sd = Sqrt(variance);
    for (int i = 0; i < p && fit.status == AccurateFitStatus::Ok; ++i) {
        coefficients[m - i] = PowerCoefficient(T, d, i, yExponent);
        if (!std::isfinite(coefficients[m - i])) fit.status = AccurateFitStatus::OutOfRange;
        if (fit.residualSd) {
            int normExponent = 0;
            const DD rowNorm = ScaledNorm(T, static_cast<std::size_t>(i) * p + i, p - i, normExponent);
            // Beyond the double range it is +infinity (s itself may be):
            // the coefficients are still reported.
            standardErrors[m - i] = std::ldexp((sd * rowNorm).hi, yExponent + normExponent);
        }
    }
    if (fit.status == AccurateFitStatus::Ok) {
        fit.coefficients = std::move(coefficients);
        fit.standardErrors = std::move(standardErrors);
    }
    model->recurrence = std::move(static_cast<Recurrence&>(basis));
    fit.model = std::move(model);
    return fit;
}

}  // namespace

AccurateFit FitAccurately(const FitRequest& request, std::stop_token stop) {
    return FitOfDegree(request, request.degree, stop);
}


namespace {

// The basis at x, in a buffer of the calling thread's own: the curve's
// samples, the bands and the inverse evaluate it thousands of times.
const std::vector<DD>& BasisAt(const FitModel& model, double x) {
    thread_local std::vector<DD> q;
    model.recurrence.Values(model.T(x), q);
    return q;
}

double ValueOf(const FitModel& model, const std::vector<DD>& q) {
    DD sum;
    for (std::size_t k = 0; k < q.size(); ++k) sum = sum + model.d[k] * q[k];
    return std::ldexp(sum.hi, model.yExponent);
}

double LeverageOf(const std::vector<DD>& q) {
    DD sum;
    for (const DD& v : q) sum = sum + v * v;
    return sum.hi;
}

}  // namespace

double AccurateFit::Value(double x) const {
    if (!model) return kNaN;
    return ValueOf(*model, BasisAt(*model, x));
}

double AccurateFit::Leverage(double x) const {
    if (!model) return kNaN;
    return LeverageOf(BasisAt(*model, x));
}

double AccurateFit::LeverageInDouble(double x) const {
    if (!model) return kNaN;
    return model->recurrence.SquaresInDouble(model->T(x).hi);
}

AccurateFit::ValueAndLeverage AccurateFit::ValueWithLeverage(double x) const {
    if (!model) return {kNaN, kNaN};
    const std::vector<DD>& q = BasisAt(*model, x);
    return {ValueOf(*model, q), LeverageOf(q)};
}

double AccurateFit::Variance(double x) const {
    if (!model || !model->variance) return kNaN;
    const double leverage = Leverage(x);
    return std::ldexp((*model->variance * leverage).hi, 2 * model->yExponent);
}

const std::vector<double>& AccurateFit::Residuals() const {
    static const std::vector<double> kNone;
    return model ? model->residuals : kNone;
}

std::vector<double> AccurateFit::CoefficientsAround(double centre) const {
    if (!model) return {};
    const Recurrence& basis = model->recurrence;
    const int p = basis.p;
    // t = (x - c) invH = ((x - centre) - (c - centre)) invH.
    const std::vector<DD> T = CoefficientsInX(basis, model->scale.c - FromDouble(centre), model->scale.invH);
    std::vector<double> coefficients(static_cast<std::size_t>(p));
    for (int i = 0; i < p; ++i)
        coefficients[static_cast<std::size_t>(p - 1 - i)] = PowerCoefficient(T, model->d, i, model->yExponent);
    return coefficients;
}

std::vector<double> AccurateFit::Covariance() const {
    if (!model || !model->variance) return {};
    const Recurrence& basis = model->recurrence;
    const int p = basis.p;
    const std::vector<DD> T = CoefficientsInX(basis, model->scale.c, model->scale.invH);
    // Each row of T scaled by a power of two first, so that rows of very
    // different size (x far from 0) neither overflow nor lose their digits.
    std::vector<int> exponents(static_cast<std::size_t>(p));
    std::vector<DD> scaled(T.size());
    for (int i = 0; i < p; ++i) {
        ScaledNorm(T, static_cast<std::size_t>(i) * p, p, exponents[i]);
        for (int k = 0; k < p; ++k)
            scaled[static_cast<std::size_t>(i) * p + k] = Ldexp(T[static_cast<std::size_t>(i) * p + k], -exponents[i]);
    }
    std::vector<double> covariance(static_cast<std::size_t>(p) * p);
    for (int i = 0; i < p; ++i) {
        for (int j = i; j < p; ++j) {
            DD sum;
            for (int k = j; k < p; ++k)
                sum = sum + scaled[static_cast<std::size_t>(i) * p + k] * scaled[static_cast<std::size_t>(j) * p + k];
            const double value =
                std::ldexp((*model->variance * sum).hi, exponents[i] + exponents[j] + 2 * model->yExponent);
            // Row and column p - 1 - i: highest power first.
            covariance[static_cast<std::size_t>(p - 1 - i) * p + (p - 1 - j)] = value;
            covariance[static_cast<std::size_t>(p - 1 - j) * p + (p - 1 - i)] = value;
        }
    }
    return covariance;
}

double ResidualSumOfSquares(const std::vector<double>& x, const std::vector<double>& y,
                            const std::vector<double>& coefficientsHighestFirst) {
    CheckPoints(x, y);
    if (coefficientsHighestFirst.empty()) throw std::invalid_argument("no coefficients");
    DD sum;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const DD residual = FromDouble(y[i]) - Polynomial(coefficientsHighestFirst, x[i]);
        sum = sum + residual * residual;
    }
    return std::isnan(sum.hi) ? kInf : sum.hi;
}

double EvaluateAccurately(const std::vector<double>& coefficientsHighestFirst, double x) {
    return Polynomial(coefficientsHighestFirst, x).hi;
}

Reliability JudgeReport(const Points& points, const std::vector<double>& reportedHighestFirst,
                        const AccurateFit& accurate) {
    return JudgeReport(points.x, points.y, reportedHighestFirst, accurate);
}

Reliability JudgeReport(const std::vector<double>& x, const std::vector<double>& y,
                        const std::vector<double>& reportedHighestFirst, const AccurateFit& accurate) {
    CheckPoints(x, y);
    Reliability verdict;
    if (accurate.status == AccurateFitStatus::RankDeficient) {
        verdict.reliable = false;
        verdict.reportedSse = verdict.referenceSse = kNaN;
        return verdict;
    }
    if (reportedHighestFirst.size() != static_cast<std::size_t>(accurate.degree) + 1)
        throw std::invalid_argument("reported coefficients differ in number from degree + 1");

    double largestX = 0.0;
    double largestY = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        largestX = std::max(largestX, std::fabs(x[i]));
        largestY = std::max(largestY, std::fabs(y[i]));
    }
    const double floorResidual = kSseFloor * largestY;
    verdict.sseFloor = static_cast<double>(x.size()) * floorResidual * floorResidual;

    verdict.reportedSse = ResidualSumOfSquares(x, y, reportedHighestFirst);
    verdict.referenceSse = accurate.sse;
    verdict.sseExceeded = !(verdict.reportedSse <= verdict.referenceSse * (1.0 + kSseTolerance) + verdict.sseFloor);

    const bool allFinite = std::all_of(reportedHighestFirst.begin(), reportedHighestFirst.end(),
                                       [](double v) { return std::isfinite(v); });
    if (!allFinite) {
        verdict.coefficientsDiffer = true;
    } else if (accurate.status == AccurateFitStatus::Ok) {
        const int m = accurate.degree;
        for (int k = 0; k <= m; ++k) {
            const double accurateValue = accurate.coefficients[k];
            const double scale = std::max(std::fabs(accurateValue), largestY / std::pow(largestX, m - k));
            double difference = std::fabs(reportedHighestFirst[k] - accurateValue);
            // Deep in the subnormal range a double has only a few digits and
            // every operation rounds to a multiple of its smallest value: a
            // difference that small is the format's resolution, not an error
            // of the report (subnormal y would otherwise fail every report).
            if (difference <= kSubnormalResolution) difference = 0.0;
            const double relative = scale > 0.0 ? difference / scale : (difference > 0.0 ? kInf : 0.0);
            if (verdict.largestDifferenceIndex < 0 || relative > verdict.largestDifference) {
                verdict.largestDifference = relative;
                verdict.largestDifferenceIndex = k;
            }
        }
        verdict.coefficientsDiffer = verdict.largestDifference > kCoefficientTolerance;
    }
    verdict.reliable = !verdict.sseExceeded && !verdict.coefficientsDiffer;
    return verdict;
}

}  // namespace dopas::fit
