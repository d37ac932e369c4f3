/*
 * Fits a polynomial of the given degree to points read from text by least squares, one literal
 * step at a time. It reads the points and their x range, builds the normal equations from power
 * sums, and eliminates forward. It returns Singular on any zero diagonal entry, and otherwise
 * back-substitutes the coefficients, writes the report lines and fills the deviation and curve
 * series. Every arithmetic step goes through the checked operations.
 */
#include "reference/ReferenceFit.h"

#include <climits>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "reference/IntegerPower.h"
#include "fit/WorkingArray.h"
#include "platform/CheckedMath.h"
#include "platform/NumberText.h"

namespace reference {

using namespace dopas;
using namespace dopas::fit;
using checked::Add;
using checked::Div;
using checked::Mul;
using checked::Sub;

namespace {

// Evaluates the fitted polynomial. B[0] is the coefficient of x^m and B[m] the constant, the order
// back substitution produces. For m = 1, B = {0.9, 0.9} and x = 2 give 0.9 * 2 + 0.9 = 2.7.
double P(double x, const double* B, int m) {
    double sum = 0.0;
    for (int j = 0; j <= m; ++j) sum = Add(Mul(IntegerPower(x, m - j), B[j]), sum);
    return sum;
}

}  // namespace

void EliminateForward(double** A, int m) {
    for (int p = 0; p <= m; ++p) {
        // The pivot is the largest magnitude in column p, scanned over every row. Rows are swapped
        // only when that row lies below p, across all m + 2 columns so the right-hand side moves
        // too.
        double best = std::fabs(A[p][p]);
        int q = p;
        for (int r = 0; r <= m; ++r) {
            if (std::fabs(A[r][p]) > best) {
                best = std::fabs(A[r][p]);
                q = r;
            }
        }
        if (q > p)
            for (int c = 0; c <= m + 1; ++c) std::swap(A[p][c], A[q][c]);
        for (int r = p + 1; r <= m; ++r) {
            if (A[r][p] == 0.0) continue;
            // Row r is scaled by A[p][p] / A[r][p] and the pivot row is subtracted, which zeroes
            // column p. Columns run right to left so that the divisor A[r][p] is overwritten last,
            // after every other column has used it.
            for (int c = m + 1; c >= p; --c) A[r][c] = Sub(Mul(Div(A[r][c], A[r][p]), A[p][p]), A[p][c]);
        }
    }
}

namespace {

FitOutcome Literal(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts, char sep,
                   FitRun& run) {
    const int N = static_cast<int>(xTexts.size());
    const int m = run.degree;
    FitRange& range = run.range;

    Vector xBlock = AllocVector(N);
    Vector yBlock = AllocVector(N);
    Vector sBlock = AllocVector(2 * m + 1);
    Vector tBlock = AllocVector(m + 1);
    Matrix aBlock = AllocMatrix2(m + 1, m + 2);
    Vector bBlock = AllocVector(m + 1);
    double* X = xBlock.get();
    double* Y = yBlock.get();
    double* S = sBlock.get();
    double* T = tBlock.get();
    double** A = aBlock.get();
    double* B = bBlock.get();

    // Reading the points.
    for (int i = 0; i < N; ++i) {
        X[i] = StrToFloat(xTexts[i], sep);
        Y[i] = StrToFloat(yTexts[i], sep);
        run.points.Add(X[i], Y[i]);
        run.Of(Series::Points).push_back({X[i], Y[i], PointLabel(X[i]), kRed});
        if (i == 0) {
            range.minX = X[0];
            range.maxX = X[0];
        } else {
            if (X[i] < range.minX) range.minX = X[i];
            if (X[i] > range.maxX) range.maxX = X[i];
        }
    }
    // One hundredth of the x range: x from 0 to 3 gives 0.03, and equal x values give 0.
    range.step = std::fabs(Mul(Sub(range.maxX, range.minX), 0.01));

    // Power sums, moments, normal equations.
    for (int k = 0; k <= 2 * m; ++k) {
        S[k] = 0.0;
        for (int i = 0; i < N; ++i) S[k] = Add(IntegerPower(X[i], k), S[k]);
    }
    for (int k = 0; k <= m; ++k) {
        T[k] = 0.0;
        for (int i = 0; i < N; ++i) T[k] = Add(Mul(IntegerPower(X[i], k), Y[i]), T[k]);
    }
    for (int r = 0; r <= m; ++r) {
        for (int c = 0; c <= m; ++c) A[r][c] = S[r + c];
        A[r][m + 1] = T[r];
    }
    sBlock.reset();
    tBlock.reset();

    // Two points both at x = 0 with degree 1 give S = {2, 0, 0}, so A[1][1] stays 0 and the rank
    // test turns it into Singular, after the points are already in their series.
    EliminateForward(A, m);

    // Rank test.
    for (int i = 0; i <= m; ++i)
        if (A[i][i] == 0.0) return FitOutcome::Singular;

    run.lines.push_back("Q[" + IntToStr(m) + "](x) = ");

    // Back substitution.
    for (int k = 0; k <= m; ++k) {
        const int R = m - k;
        // B[k], the coefficient of x^(m - k), is solved from row R = m - k, whose columns m - j
        // hold the coefficients B[j] found before it.
        B[k] = A[R][m + 1];
        for (int j = 0; j <= k - 1; ++j) B[k] = Sub(B[k], Mul(A[R][m - j], B[j]));
        B[k] = Div(B[k], A[R][R]);
        run.coefficients.push_back(B[k]);
        run.lines.push_back("(" + FloatToStr(B[k], sep) + ")" + " * x^" + IntToStr(m - k));
    }

    // Deviations.
    double largest = 0.0;
    double smallest = 0.0;
    for (int i = 0; i < N; ++i) {
        const double d = Sub(P(X[i], B, m), Y[i]);
        run.Of(Series::Deviations).push_back({X[i], d, "", kNoOwnColour});
        if (i == 0) {
            largest = d;
            smallest = d;
        }
        // Ties go to the later point. The points (0,1), (1,2), (2,2), (3,4) with Q = 0.9x + 0.9
        // give deviations -0.1, -0.2, 0.7 and -0.4, so largest is 0.7 and smallest -0.1, each
        // keeping its sign.
        if (std::fabs(d) >= std::fabs(largest)) largest = d;
        if (std::fabs(d) <= std::fabs(smallest)) smallest = d;
    }
    run.lines.push_back("Max odchyłka wynosi : " + FloatToStr(largest, sep));
    run.lines.push_back("Min odchyłka wynosi : " + FloatToStr(smallest, sep));

    // Curve; a step that does not move the abscissa ends it after that sample.
    while (range.minX <= Add(range.maxX, range.step)) {
        run.Of(Series::Curve).push_back({range.minX, P(range.minX, B, m), "", kGreen});
        // range.minX itself advances, so it ends past maxX + step. For x from 0 to 3 the samples
        // run 0, 0.03, … up to about 3.03. A zero step leaves next equal to minX and stops the
        // loop after one sample.
        const double next = Add(range.step, range.minX);
        const bool moved = next != range.minX;
        range.minX = next;
        if (!moved) break;
    }
    return FitOutcome::Success;
}

}  // namespace

FitRun RunFit(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts, int degree,
              char sep) {
    return RunChecked(xTexts, yTexts, degree, [&](FitRun& run) { return Literal(xTexts, yTexts, sep, run); });
}

}  // namespace reference
