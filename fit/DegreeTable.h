#pragma once
// Which degree to use: the table of candidate degrees 1 .. M with a
// suggestion, for the window of the choice of degree and dopas-fit --degrees.
//
// Each row is the least-squares polynomial of degree m over the N points,
// all of them from one run of the accurate fit's orthonormal recurrence
// (NestedFits.h: the fits are nested). With df the degrees of freedom the
// request leaves at degree m (FitRequest::DegreesOfFreedomAt, N - m - 1) and
// SST the sum of squares of y about its mean:
//   SSE       sum of squared residuals
//   s         sqrt(SSE / df)                                 (df > 0)
//   R^2       1 - SSE / SST                                  (SST > 0)
//   R^2 adj   1 - (SSE / df) / (SST / (N - 1))               (df > 0, SST > 0)
//   AICc, BIC as InformationCriteria.h (R's logLik of lm, k = p + 1 for p
//             free coefficients, FitRequest::FreeParametersAt)
//   RMSE LOO  sqrt(PRESS / N), PRESS = sum of (e_i / (1 - h_i))^2 with e_i
//             the residual and h_i = sum over k <= m of q_k(t_i)^2 the
//             leverage: the leave-one-out residual without a refit
//             (absent where some h_i = 1)
//   p(top)    the partial F test that the term of degree m is zero (degree
//             m against m - 1): F = (SSE_{m-1} - SSE_m) / (SSE_m / df) on
//             1 and df degrees of freedom, p = P(F(1, df) > F), with
//             SSE_{m-1} - SSE_m = d_m^2 taken from the basis
//             (df > 0, SSE_m > 0)
//
// The suggestion, among the degrees the points fix uniquely:
//  - all y equal: degree 1 (every degree fits exactly; R^2 does not exist);
//  - else the lowest degree that fits the points exactly with df > 0 (SSE
//    0: the points lie on that polynomial, and the likelihood is unbounded);
//  - else the degree with the smallest AICc; where a lower degree's AICc
//    lies within 2 of that minimum (AICc_m - AICc_min <= 2), the lowest
//    such degree: a difference below 2 is no evidence for the larger model;
//  - else (no degree has an AICc: N <= 4) the lowest degree.
// The leave-one-out RMSE is the independent check: the suggestion says
// whether its smallest value falls on the same degree.
//
// Plain C++, no Qt.

#include <optional>
#include <stop_token>
#include <vector>

#include "fit/FitRequest.h"

namespace dopas::fit {

// The bound of the table the window opens with, for N points: min(N - 2, 20),
// at least 1.
int DefaultMaxDegree(int pointCount);
// The highest bound the user may set: N - 1, at least 1.
int HighestMaxDegree(int pointCount);

// Why a row has no figures at all.
enum class DegreeMissing {
    None,             // the points fix the polynomial of this degree
    TooFewDistinctX,  // fewer distinct x than the m + 1 coefficients
    NotResolved,      // numerically so: the points lie too close for this degree
};

struct DegreeRow {
    int degree = 0;
    DegreeMissing missing = DegreeMissing::None;
    int parameters = 0;        // the free coefficients at this degree (m + 1)
    int degreesOfFreedom = 0;  // N less them
    std::optional<double> sse, s, rSquared, adjustedRSquared, aicc, bic, looRmse, topP;
};

enum class SuggestionReason {
    None,           // no degree in the table is fixed by the points
    ConstantY,      // all y are equal
    ExactFit,       // the points lie on the polynomial of this degree
    SmallestAicc,   // the smallest AICc
    WithinTwo,      // lower than the smallest AICc's degree, its AICc within 2 of it
    NoAicc,         // too few points for AICc: the lowest degree
};

struct DegreeTable {
    int pointCount = 0;
    int distinctX = 0;
    int maxDegree = 0;
    bool constantY = false;
    std::vector<DegreeRow> rows;  // degrees 1 .. maxDegree

    std::optional<int> suggested;
    SuggestionReason reason = SuggestionReason::None;
    std::optional<int> smallestAiccDegree;  // the degree of the smallest AICc, where one exists
    std::optional<int> smallestLooDegree;   // the degree of the smallest RMSE LOO (the lowest on a tie)

    const DegreeRow& Row(int degree) const { return rows.at(static_cast<std::size_t>(degree - 1)); }
};

// The table of degrees 1 .. request.degree (the bound) of the request's
// points. Throws std::invalid_argument when the points are empty, differ in
// number, hold a value that is not finite, or the bound lies outside
// 1 .. HighestMaxDegree(N); FitCancelled once `stop` is requested.
DegreeTable BuildDegreeTable(const FitRequest& request, std::stop_token stop = {});

}  // namespace dopas::fit
