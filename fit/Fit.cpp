#include "fit/Fit.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "fit/Elimination.h"
#include "fit/Points.h"
#include "fit/Report.h"
#include "fit/WorkingArray.h"
#include "platform/CheckedMath.h"
#include "platform/NumberText.h"

// The results must be the very doubles of the plain order of operations, in
// which every power is a fresh running product (IntegerPower) and every
// operation is checked as it is made. This engine carries powers forward
// instead: x^k = x * x^(k-1) is the same product IntegerPower makes at its
// k-th step, so the values agree bit for bit. Where nothing is written
// between operations (the power sums and the elimination) an overflow is
// detected once after the work rather than per operation: it is always an
// EOverflow, and nothing observable happens in between, so the outcome is
// the one the plain order gives.

namespace dopas::fit {

namespace {

// A zero base gives +0 for every positive power, as IntegerPower does
// without multiplying (a -0 base would otherwise give -0 for odd powers).
double PowerBase(double x) { return x == 0.0 ? 0.0 : x; }

bool AllFinite(const double* values, int count) {
    return std::all_of(values, values + count, [](double v) { return std::isfinite(v); });
}

// S[k] = sum of x^k over the points for k = 0 to 2m, T[k] = sum of x^k * y
// for k = 0 to m; each sum starts at 0 and takes the points in order. An
// overflowed power or sum stays non-finite to the end of its sum.
void PowerSums(const double* xs, const double* ys, int n, int m, double* s, double* t) {
    std::fill(s, s + 2 * m + 1, 0.0);
    std::fill(t, t + m + 1, 0.0);
    for (int i = 0; i < n; ++i) {
        const double base = PowerBase(xs[i]);
        double power = 1.0;
        for (int k = 0; k <= m; ++k) {
            s[k] = power + s[k];
            t[k] = power * ys[i] + t[k];
            power = base * power;
        }
        for (int k = m + 1; k <= 2 * m; ++k) {
            s[k] = power + s[k];
            if (k < 2 * m) power = base * power;  // no power beyond 2m: it might overflow
        }
    }
    if (!AllFinite(s, 2 * m + 1) || !AllFinite(t, m + 1)) throw EOverflow();
}

// P(x): a sum from 0 over j = 0 to m of x^(m - j) * B[j] + sum. The plain
// order computes x^m (through every lower power) before its first product,
// so an overflowing power raises before any product here too.
double Polynomial(double x, const double* b, int m, double* powers) {
    const double base = PowerBase(x);
    powers[0] = 1.0;
    for (int k = 1; k <= m; ++k) powers[k] = base * powers[k - 1];
    if (!std::isfinite(powers[m])) throw EOverflow();  // an infinite power stays infinite
    double sum = 0.0;
    for (int j = 0; j <= m; ++j) sum = checked::Add(checked::Mul(powers[m - j], b[j]), sum);
    return sum;
}

bool HasZeroDiagonal(double** a, int m) {
    for (int i = 0; i <= m; ++i)
        if (a[i][i] == 0.0) return true;
    return false;
}

// The computation proper, writing into `run` as it goes; throws at the
// failing operation.
FitOutcome Compute(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts,
                   char decimalSeparator, FitRun& run) {
    const int n = static_cast<int>(xTexts.size());
    const int m = run.degree;
    FitRange& range = run.range;

    Vector xBlock = AllocVector(n);
    Vector yBlock = AllocVector(n);
    Matrix aBlock = AllocMatrix2(m + 1, m + 2);
    Vector bBlock = AllocVector(m + 1);
    Vector powerBlock = AllocVector(m + 1);
    double* const xs = xBlock.get();
    double* const ys = yBlock.get();
    double** const a = aBlock.get();
    double* const b = bBlock.get();

    run.points.x.reserve(xTexts.size());
    run.points.y.reserve(yTexts.size());
    int read = 0;
    ReadPoints(xTexts, yTexts, decimalSeparator, [&](double x, double y) {
        run.points.Add(x, y);
        run.Of(Series::Points).push_back({x, y, PointLabel(x), kRed});
        if (read++ == 0) {
            range.minX = range.maxX = x;
        } else {
            if (x < range.minX) range.minX = x;
            if (x > range.maxX) range.maxX = x;
        }
    });
    std::copy(run.points.x.begin(), run.points.x.end(), xs);
    std::copy(run.points.y.begin(), run.points.y.end(), ys);
    range.step = std::fabs(checked::Mul(checked::Sub(range.maxX, range.minX), 0.01));

    {
        Vector sBlock = AllocVector(2 * m + 1);
        Vector tBlock = AllocVector(m + 1);
        const double* const s = sBlock.get();
        const double* const t = tBlock.get();
        PowerSums(xs, ys, n, m, sBlock.get(), tBlock.get());
        for (int r = 0; r <= m; ++r) {
            for (int c = 0; c <= m; ++c) a[r][c] = s[r + c];
            a[r][m + 1] = t[r];
        }
    }
    EliminateForward(a, m);
    if (HasZeroDiagonal(a, m)) return FitOutcome::Singular;

    ReportWriter report(run.lines, decimalSeparator);
    report.Heading(m);
    // Back substitution, last unknown first: B[k] multiplies x^(m - k).
    for (int k = 0; k <= m; ++k) {
        const int row = m - k;
        b[k] = a[row][m + 1];
        for (int j = 0; j < k; ++j) b[k] = checked::Sub(b[k], checked::Mul(a[row][m - j], b[j]));
        b[k] = checked::Div(b[k], a[row][row]);
        run.coefficients.push_back(b[k]);
        report.Coefficient(m - k, b[k]);
    }

    DeviationExtremes extremes;
    for (int i = 0; i < n; ++i) {
        const double d = checked::Sub(Polynomial(xs[i], b, m, powerBlock.get()), ys[i]);
        run.Of(Series::Deviations).push_back({xs[i], d, "", kNoOwnColour});
        extremes.Add(d);
    }
    report.Extremes(extremes);

    // The curve, sampled at steps of a hundredth of the range by repeated
    // addition. A step that no longer moves the abscissa (a zero range, or
    // x too large against its range) ends the pass after that sample.
    const double end = checked::Add(range.maxX, range.step);
    while (range.minX <= end) {
        const double y = Polynomial(range.minX, b, m, powerBlock.get());
        run.Of(Series::Curve).push_back({range.minX, y, "", kGreen});
        const double next = checked::Add(range.step, range.minX);
        const bool moved = next != range.minX;
        range.minX = next;
        if (!moved) break;
    }
    return FitOutcome::Success;
}

}  // namespace

std::string PointLabel(double x) {
    const double whole = std::trunc(x);
    if (whole >= INT_MIN && whole <= INT_MAX) return IntToStr(static_cast<long long>(whole));
    char digits[400];  // the largest double has 309 digits
    const auto written = std::to_chars(digits, digits + sizeof digits, whole, std::chars_format::fixed, 0);
    return std::string(digits, written.ptr);
}

std::optional<CellKind> FindInvalidCell(const std::vector<std::string>& xTexts,
                                        const std::vector<std::string>& yTexts,
                                        char decimalSeparator) {
    const auto invalid = FindInvalidCellAt(xTexts, yTexts, decimalSeparator);
    if (!invalid) return std::nullopt;
    return invalid->kind;
}

std::optional<InvalidCell> FindInvalidCellAt(const std::vector<std::string>& xTexts,
                                             const std::vector<std::string>& yTexts,
                                             char decimalSeparator) {
    if (xTexts.size() != yTexts.size()) throw std::invalid_argument("x and y texts differ in number");
    for (std::size_t i = xTexts.size(); i-- > 0;) {
        if (!IsValidNumber(xTexts[i], decimalSeparator)) return InvalidCell{CellKind::X, i};
        if (!IsValidNumber(yTexts[i], decimalSeparator)) return InvalidCell{CellKind::Y, i};
    }
    return std::nullopt;
}

FitRun RunChecked(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts, int degree,
                  const std::function<FitOutcome(FitRun&)>& compute) {
    if (xTexts.size() != yTexts.size()) throw std::invalid_argument("x and y texts differ in number");
    if (degree < 1 || static_cast<std::size_t>(degree) >= xTexts.size() || degree > (INT_MAX - 1) / 2)
        throw std::invalid_argument("degree outside 1 to N - 1");
    FitRun run;
    run.degree = degree;
    try {
        run.outcome = compute(run);
    } catch (...) {
        // What was made before the failing operation stays in the run.
        run.outcome = FitOutcome::Error;
        run.error = std::current_exception();
    }
    return run;
}

FitRun RunFit(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts, int degree,
              char decimalSeparator) {
    return RunChecked(xTexts, yTexts, degree,
                      [&](FitRun& run) { return Compute(xTexts, yTexts, decimalSeparator, run); });
}

}  // namespace dopas::fit
