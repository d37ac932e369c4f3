#pragma once
// An accurate least-squares polynomial fit, beside the program's own
// computation (RunFit, which forms the normal equations and whose output is
// fixed). The normal equations square the condition of the problem and lose
// every digit on badly conditioned data (x = 2000..2020 at degree 3, NIST
// StRD "Filip" at degree 10); this fit never forms them.
//
// Method. x is mapped to t = (x - c) / h in [-1, 1] (c the middle of the x
// range, h its half-width). The polynomials q_0 .. q_m orthonormal over the
// points (sum over i of q_j(t_i) q_k(t_i) = 1 if j = k, else 0) are built by
// the three-term (Stieltjes / Lanczos) recurrence in double-double arithmetic
// (about 32 significant digits, fit/DoubleDouble.h), together
// with their coefficients in powers of x. The values q_k(t_i) are the Q of a
// QR factorisation of the Vandermonde matrix V[i][j] = x_i^j: V = Q R, with
// R the inverse of the matrix T of those coefficients. Every new q is
// checked against all earlier ones in double; where the recurrence begins to
// lose orthogonality (high degree against the number of points, about
// degree 250 and up for 1000 points) the new q is re-orthogonalised. The fit
// in that basis is d_k = sum_i y_i q_k(t_i), refined with double-double
// residuals until the corrections vanish; the coefficients in powers of x
// are T d, summed in double-double and rounded once.
//
// Accuracy. Checked against exact rational arithmetic: every coefficient
// within one unit in the last place (normally correctly rounded) on random
// and badly conditioned problems, e.g. degree 100 over 300 points in
// [-1, 1] (condition 1e38) and degree 30 on x = 2000..2020 (condition
// 1e177); all NIST StRD polynomial sets agree with the exact solution of
// their data as doubles. SSE, R^2 and s come from the orthogonal basis and
// are accurate whatever the condition.
//
// Cost for N points and degree m: O(N m) double-double operations and
// O(N m^2) double ones for the orthogonality check, O(N m^2) double-double
// where re-orthogonalisation is needed. N = 1000 takes about 0.3 ms at
// degree 3, 2 ms at degree 30 and 30 ms at degree 200 (one core, -O2); the
// slowest case of the program's range (1000 points, degree 999, which a
// Chebyshev-like spread of x supports) takes under a second.
//
// Plain C++, no Qt. All functions are pure and thread-safe.

#include <limits>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "fit/FitRequest.h"

namespace dopas::fit {

// The least-squares polynomial as the fit found it: the recurrence of the
// orthonormal basis, the fit's coefficients in it and its residuals
// (defined in AccurateFit.cpp; reached through AccurateFit's methods).
struct FitModel;

enum class AccurateFitStatus {
    Ok,
    // No unique least-squares polynomial: fewer distinct x than the m + 1
    // unknowns (this includes degree >= N), or numerically so: the
    // Chebyshev-Vandermonde matrix T_j(t_i) on the scaled x (the
    // best-conditioned polynomial basis over [-1, 1]) has a condition above
    // 1e24 (Frobenius norm): roughly, some polynomial of degree m with
    // Chebyshev coefficients of size 1 stays below 1e-24 at every point,
    // and the 32 digits of the working leave fewer than 8 for it. This happens for
    // points bunched closer than the degree can resolve (three x one unit
    // in the last place apart at degree 3) and for degrees far above
    // sqrt(N) on evenly spread x (about degree 330 for 1000 points).
    // `condition` is infinite and there are no coefficients. Where the
    // cause is too few distinct x (TooFewDistinctX), the smallest sum of
    // squares still exists (every polynomial through the mean y at each
    // distinct x attains it): `sse` and `rSquared` hold it.
    RankDeficient,
    // The fit exists and sse, rSquared, residualSd are filled in, but a
    // coefficient in powers of x lies beyond the double range, or |x|^m
    // itself overflows; `coefficients` and `standardErrors` are then empty.
    // (y is scaled by a power of two for the work and back after, so a fit
    // of y near the top of the range or of subnormal y whose coefficients
    // are doubles is Ok; a subnormal coefficient holds fewer digits, as the
    // double format does there.)
    OutOfRange,
};

struct AccurateFit {
    AccurateFitStatus status = AccurateFitStatus::RankDeficient;
    int degree = 0;  // m, as asked for

    // From the request (FitRequest.h): the points fitted (N), the
    // coefficients the fit was free to choose and the degrees of freedom
    // the points leave (N less those). Every interval, test and criterion
    // of the fit counts with these.
    int pointCount = 0;
    int parameters = 0;
    long long degreesOfFreedom = 0;

    // Highest power first, as the program's report writes them: element k
    // multiplies x^(m - k). Empty unless status is Ok.
    std::vector<double> coefficients;

    // Residual sum of squares of the least-squares polynomial, computed from
    // double-double residuals. NaN when RankDeficient, but for too few
    // distinct x (TooFewDistinctX), where the smallest sum exists.
    double sse = std::numeric_limits<double>::quiet_NaN();

    // 1 - SSE / SST with SST the sum of squares of y about its mean. Absent
    // when SST = 0 (all y equal; the fit is then exact, SSE = 0, and the
    // ratio is undefined) and when RankDeficient, but for too few distinct x
    // (as for sse).
    std::optional<double> rSquared;

    // Residual standard deviation s = sqrt(SSE / degreesOfFreedom). Absent
    // when there are no degrees of freedom left (the polynomial passes
    // through every point) and when RankDeficient.
    std::optional<double> residualSd;

    // Standard error of each coefficient, in the order of `coefficients`:
    // s * sqrt(diag((V'V)^-1)) for V the Vandermonde matrix in powers of x,
    // where (V'V)^-1 = T T' is summed in double-double from the coefficient
    // matrix T (no inversion, no normal equations); +infinity where it lies
    // beyond the double range (y near the top of the range). Empty when
    // residualSd is absent or status is not Ok.
    std::vector<double> standardErrors;

    // Estimate of the 2-norm condition number of the user's problem: the
    // N x (m + 1) Vandermonde matrix V[i][j] = x_i^j in powers of x as
    // given (neither shifted nor scaled). Since V = Q R with Q orthonormal,
    // cond(V) = ||R|| * ||R^-1|| = ||R|| * ||T||; both norms are estimated
    // by power iteration (to a few digits, from below). Infinite when
    // RankDeficient or when R or T overflows the double range. It measures how
    // much the coefficients in powers of x move under relative changes of
    // the data; the program's own normal equations suffer its square.
    double condition = std::numeric_limits<double>::infinity();

    // The F statistic of the regression, (SSR / (parameters - 1)) /
    // (SSE / degreesOfFreedom) with SSR = SST - SSE, from the sums in
    // double-double (exact even where R^2 rounds to 1); +infinity for an
    // exact fit of non-constant y. Absent when the fit has no parameter
    // beyond the constant (m = 0), no degrees of freedom, all y are equal
    // (SST = 0) or it is RankDeficient.
    std::optional<double> fStatistic;

    // How many different values the x of the points take, and the smallest
    // and largest of them (the data's x range).
    int distinctX = 0;
    double xLowest = std::numeric_limits<double>::quiet_NaN();
    double xHighest = std::numeric_limits<double>::quiet_NaN();

    // The points cannot fix a polynomial of this degree whatever the
    // arithmetic: fewer distinct x than the degree + 1 unknowns.
    bool TooFewDistinctX() const { return distinctX <= degree; }

    // The least-squares polynomial at any x, evaluated from the orthonormal
    // basis the fit was made in: never from the coefficients rounded to
    // double, which on x far from 0 or at high degrees cannot reproduce the
    // curve (a change of one unit in the last place of one of them moves
    // P more than the residuals). Present unless RankDeficient; the methods
    // give NaN (Residuals() an empty vector) without it.
    std::shared_ptr<const FitModel> model;

    bool HasModel() const { return model != nullptr; }
    // P(x) in double-double, rounded once (an infinity beyond the double range).
    double Value(double x) const;
    // sum over k of q_k(t)^2 at x = c + h t: the leverage of a point at x (at
    // a data point the diagonal element of the hat matrix).
    double Leverage(double x) const;
    // The leverage with the basis evaluated in double instead: about a
    // tenth of the cost, right to some units in the last place per degree
    // (the recurrence is stable). For the bands at every curve sample.
    double LeverageInDouble(double x) const;
    // Value and leverage at once, from one evaluation of the basis.
    struct ValueAndLeverage {
        double value;
        double leverage;
    };
    ValueAndLeverage ValueWithLeverage(double x) const;
    // The variance of P(x) as an estimate of the mean response at x:
    // s^2 * Leverage(x). NaN when s does not exist (no degrees of freedom).
    double Variance(double x) const;
    // y_i - P(x_i) at each point, in the points' order, from the basis: right
    // to about 30 digits of max|y| whatever the condition.
    const std::vector<double>& Residuals() const;
    // The coefficients of P in powers of (x - centre), highest power first:
    // the orthonormal basis expanded about `centre` in double-double and
    // each coefficient rounded once (never re-expanded from the rounded
    // coefficients in powers of x, which about a centre far from 0 would
    // cancel to nothing). CoefficientsAround(0) are the coefficients. An
    // element beyond the double range is infinite; empty without a model.
    std::vector<double> CoefficientsAround(double centre) const;
    // The covariance matrix of the coefficients in powers of x, row major,
    // (m + 1) x (m + 1), highest power first: s^2 (V'V)^-1 = s^2 T T' with T
    // the coefficients of the orthonormal polynomials in powers of x, built
    // on request from the kept recurrence in double-double (nothing is
    // inverted). Its diagonal is the square of standardErrors. Empty when s
    // does not exist or there is no model.
    std::vector<double> Covariance() const;
};

// Fits a polynomial of degree m = request.degree to the request's points
// (x[i], y[i]) by least squares. Throws std::invalid_argument when x and y
// differ in size, are empty, hold a value that is not finite, or the degree
// is below 0. Given up as soon as `stop` is seen requested (it is read
// before every step of the basis, so a fit of 1000 points stops within
// about a millisecond): throws FitCancelled.
AccurateFit FitAccurately(const FitRequest& request, std::stop_token stop = {});

// Sum over the points of (y_i - P(x_i))^2 for the polynomial with the given
// coefficients (highest power first), with P evaluated and the residuals
// squared and summed in double-double: a faithful figure even where the
// terms of P cancel to many digits. +infinity when the sum exceeds the
// double range or a coefficient is not finite. Throws std::invalid_argument
// when x and y differ in size or the coefficients are empty.
double ResidualSumOfSquares(const std::vector<double>& x, const std::vector<double>& y,
                            const std::vector<double>& coefficientsHighestFirst);

// P(x) evaluated in double-double and rounded once: a faithful value where
// the terms of P cancel. Coefficients highest power first; an empty vector
// gives 0.
double EvaluateAccurately(const std::vector<double>& coefficientsHighestFirst, double x);

// Whether a reported polynomial (the program's own result) is materially
// wrong, judged against the accurate fit of the same points and degree.
//
// The report is unreliable when any of these holds:
//  - the accurate fit is RankDeficient (there is no unique least-squares
//    polynomial, so any coefficients reported are arbitrary), or a reported
//    coefficient is not finite;
//  - its SSE exceeds the reference SSE by more than a millionth:
//      reportedSse > referenceSse * (1 + kSseTolerance) + sseFloor,
//    where referenceSse is the least-squares minimum (from the basis, not
//    from the accurate coefficients rounded to double, which on badly
//    conditioned data can be far off the points themselves), and
//      sseFloor = N * (kSseFloor * max|y_i|)^2
//    lets exact-fit data (minimum SSE 0, such as NIST Wampler1 or degree
//    N - 1) carry residuals of a billionth of the data's magnitude;
//  - (status Ok only) a coefficient differs in its leading digits:
//      |reported_j - accurate_j| > kCoefficientTolerance * scale_j,
//      scale_j = max(|accurate_j|, max|y_i| / max|x_i|^j)  (j the power),
//    so that a term whose size over the data stays below the data's
//    magnitude is compared with that magnitude instead: a coefficient that
//    is about zero in both does not count.
//   A difference of at most kSubnormalResolution (1024 units of the
//   smallest subnormal double) does not count: there the format itself
//   holds fewer digits than the test asks for.
// The SSE is insensitive (second order) to small coefficient errors; the
// coefficient test catches those, the SSE test catches reports whose
// polynomial is far off the points.
inline constexpr double kSseTolerance = 1e-6;
inline constexpr double kSubnormalResolution = 0x1p-1064;
inline constexpr double kSseFloor = 1e-9;
inline constexpr double kCoefficientTolerance = 1e-6;

struct Reliability {
    bool reliable = true;
    bool sseExceeded = false;         // the SSE test failed
    bool coefficientsDiffer = false;  // the coefficient test failed (or a coefficient is not finite)
    double reportedSse = 0;           // SSE of the reported coefficients (NaN when RankDeficient)
    double referenceSse = 0;          // the SSE it was compared with (NaN when RankDeficient)
    double sseFloor = 0;
    // Largest |reported_j - accurate_j| / scale_j, and its index (highest
    // power first), or -1 when the coefficients were not compared.
    double largestDifference = 0;
    int largestDifferenceIndex = -1;
};

// `accurate` is FitAccurately of the same x, y and degree. Throws
// std::invalid_argument when x and y differ in size, or when the number of
// reported coefficients is not accurate.degree + 1.
Reliability JudgeReport(const Points& points, const std::vector<double>& reportedHighestFirst,
                        const AccurateFit& accurate);
Reliability JudgeReport(const std::vector<double>& x, const std::vector<double>& y,
                        const std::vector<double>& reportedHighestFirst, const AccurateFit& accurate);

}  // namespace dopas::fit
