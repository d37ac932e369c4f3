#pragma once
// The least-squares fits of every degree 0 .. maxDegree at once, for the
// table of candidate degrees (DegreeTable.h). Internal to the fit library.
//
// The fits are nested: in the basis q_0, q_1, ... orthonormal over the
// points (the one the accurate fit builds, AccurateFit.h), the fit of
// degree m is sum over k <= m of d_k q_k with the same d_k at every m, so
// one run of the recurrence up to the highest degree gives them all:
//   residuals  r(m) = r(m - 1) - d_m q_m,  d_m = <q_m, r(m - 1)>,
//   SSE_m      = sum over i of r_i(m)^2 (= SSE_{m-1} - d_m^2),
//   leverages  h_i(m) = sum over k <= m of q_k(t_i)^2,
//   PRESS_m    = sum over i of (r_i(m) / (1 - h_i(m)))^2,
// the last the sum of squares of the leave-one-out residuals (y_i less the
// fit of degree m to the other points, at x_i), with no refit. Residuals,
// leverages and SSE are kept in double-double (SSE from the residuals
// themselves, never from the difference ||y||^2 - sum d_k^2, and 1 - h_i
// from the double-double h_i); the quotients of PRESS, all of them
// positive when squared, are summed in double.

#include <optional>
#include <stop_token>
#include <vector>

#include "fit/FitRequest.h"

namespace dopas::fit {

// All sums of squares are of y scaled by 2^-yExponent (largest |y| in
// [0.5, 1)): multiply by 2^(2 yExponent) for the points' own units. Ratios
// need no scaling.
struct NestedFits {
    int pointCount = 0;
    int distinctX = 0;  // how many different values the x take
    // The highest degree the points fix uniquely, at most the degree
    // asked for: below distinctX, and (as for the accurate fit's
    // RankDeficient) no higher than the recurrence could go before the
    // points stopped resolving the degree.
    int highestDegree = 0;
    int yExponent = 0;
    double sst = 0.0;  // sum of (y_i - mean y)^2, 0 when all y are equal

    // Element m for each degree 0 .. highestDegree.
    std::vector<double> sse;          // SSE_m; exactly 0 when every residual is below 2^-90 of max|y|
    std::vector<double> topSquare;    // d_m^2: how much the term of degree m lowers SSE
    // PRESS_m; absent when some point has leverage 1 (to the working's
    // resolution): without it the other points fix no unique fit of degree m.
    std::vector<std::optional<double>> press;
};

// The fits of every degree 0 .. request.degree of the request's points.
// Throws std::invalid_argument when x and y differ in size, are empty, hold
// a value that is not finite, or the degree is below 0; FitCancelled once
// `stop` is requested.
NestedFits FitNested(const FitRequest& request, std::stop_token stop = {});

}  // namespace dopas::fit
