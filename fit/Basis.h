#pragma once
// The orthonormal polynomials over the points, built once for a fit: the
// accurate fit (AccurateFit.cpp) keeps their recurrence to evaluate the fit
// at any x, and the nested fits of the degree table (NestedFits.cpp) take
// every degree's term from the same basis. x is mapped to t in [-1, 1] and
// y scaled by a power of two first; the products over the points are the
// request's InnerProduct. Internal to the fit library.

#include <algorithm>
#include <stop_token>
#include <vector>

#include "fit/DoubleDouble.h"
#include "fit/InnerProducts.h"
#include "fit/Points.h"

namespace dopas::fit {

using dd::DD;

// Numerical rank deficiency (see AccurateFitStatus::RankDeficient): the
// Chebyshev-Vandermonde matrix on the scaled x has a Frobenius-norm
// condition above this (it overstates the 2-norm one by at most a factor
// m + 1). The same bound stops the recurrence at once when a remainder,
// built from vectors of norm at most 1, is that small.
inline constexpr double kDeficientCondition = 1e24;
inline constexpr double kDeficientRemainder = 1.0 / kDeficientCondition;

// In the plain recurrence every new q is checked against all earlier ones
// in double; a product above this means orthogonality is being lost (the
// check's own rounding stays near 1e-15 for N = 1000).
inline constexpr double kLostOrthogonality = 1e-12;

// A residual below this part of max|y| is rounding left over from the
// double-double work (about 2^-104 per operation), not a property of the
// data: it is reported as 0, so that a fit through every point shows
// deviations of 0 rather than noise of 1e-31.
inline constexpr double kResidualResolution = 0x1p-90;

// The recurrence of the orthonormal polynomials: column k of h holds the
// coefficients of q_j (j = first[k] .. k + 1) in t q_k, so that
//   q_{k+1}(t) = (t q_k(t) - sum over j <= k of h(j, k) q_j(t)) / h(k + 1, k).
// Normally only h(k - 1, k), h(k, k) and h(k + 1, k) are non-zero; a column
// that was re-orthogonalised holds every j from 0. It is all the fit keeps
// to evaluate the basis at any t, in O(m) operations (O(m^2) at most).
struct Recurrence {
    int p = 0;
    std::vector<std::vector<DD>> columns;  // columns[k][j - first[k]] = h(j, k)
    std::vector<DD> inverse;               // inverse[k] = 1 / h(k, k - 1); inverse[0] = q_0
    std::vector<int> first;                // first[k]: the lowest j with h(j, k) possibly non-zero

    void Reset(int size) {
        p = size;
        columns.assign(size, {});
        inverse.assign(size, DD{});
        first.assign(size, 0);
    }
    // Opens column k with room for j = first .. k + 1.
    void OpenColumn(int k, int from) {
        first[k] = from;
        columns[k].assign(static_cast<std::size_t>(k + 2 - from), DD{});
    }
    // Lets column k hold every j from 0 (for the re-orthogonalisation).
    void WidenColumn(int k) {
        if (first[k] == 0) return;
        std::vector<DD> wide(static_cast<std::size_t>(k + 2));
        std::copy(columns[k].begin(), columns[k].end(), wide.begin() + first[k]);
        columns[k] = std::move(wide);
        first[k] = 0;
    }
    DD H(int j, int k) const { return j < first[k] ? DD{} : columns[k][static_cast<std::size_t>(j - first[k])]; }
    DD& H(int j, int k) { return columns[k][static_cast<std::size_t>(j - first[k])]; }

    // sum over k of q_k(t)^2 with the recurrence in double (its hi parts):
    // the recurrence of orthonormal polynomials is stable, so this is right
    // to a few units in the last place per degree, at a tenth of the cost.
    double SquaresInDouble(double t) const {
        thread_local std::vector<double> q;
        q.resize(static_cast<std::size_t>(p));
        q[0] = inverse[0].hi;
        double sum = q[0] * q[0];
        for (int k = 0; k + 1 < p; ++k) {
            const std::vector<DD>& column = columns[k];
            double v = t * q[k];
            for (int j = first[k]; j <= k; ++j) v -= column[static_cast<std::size_t>(j - first[k])].hi * q[j];
            q[k + 1] = v * inverse[k + 1].hi;
            sum += q[k + 1] * q[k + 1];
        }
        return sum;
    }

    // q_0(t) .. q_{p-1}(t) into `q`.
    void Values(DD t, std::vector<DD>& q) const {
        q.resize(static_cast<std::size_t>(p));
        q[0] = inverse[0];
        for (int k = 0; k + 1 < p; ++k) {
            DD v = t * q[k];
            for (int j = first[k]; j <= k; ++j) v = v - H(j, k) * q[j];
            q[k + 1] = v * inverse[k + 1];
        }
    }
};

// The basis while it is built: the recurrence and the values q_k(t_i).
struct Basis : Recurrence {
    int n = 0;
    std::vector<DD> q;        // q[k * n + i] = q_k(t_i)
    std::vector<double> qHi;  // their hi parts, for the orthogonality check

    const DD* Row(int k) const { return &q[static_cast<std::size_t>(k) * n]; }
    DD* Row(int k) { return &q[static_cast<std::size_t>(k) * n]; }
    const double* RowHi(int k) const { return &qHi[static_cast<std::size_t>(k) * n]; }
};

// Builds the basis q_0 .. q_{p-1} over the scaled abscissas t, orthonormal
// in `inner` (see Basis.cpp). Returns how many q it built: p, or fewer as
// soon as the points cannot support the next degree. Throws FitCancelled
// (FitRequest.h) as soon as `stop` is seen requested, before any step of
// the recurrence.
int BuildBasis(const std::vector<DD>& t, int p, const InnerProduct& inner, Basis& basis,
               const std::stop_token& stop);

// What every fit needs of its points: x and y of equal, non-zero count, all
// finite, and a degree of at least 0. Throws std::invalid_argument.
void CheckFitInput(const Points& points, int degree);

// How many different values the points' x take, and the lowest and highest.
struct XRange {
    int distinct = 0;
    double lowest = 0.0;
    double highest = 0.0;
};
XRange RangeOf(const std::vector<double>& x);

// t = (x - c) / h over [-1, 1], c the middle of the x range and h its
// half-width; halving first keeps c and h exact and finite.
struct XScale {
    DD c;
    DD halfWidth;
    DD invH;  // 0 when all x are equal

    DD T(double x) const { return (dd::FromDouble(x) - c) * invH; }
};
XScale ScaleOver(const XRange& range);
// t_i for every x_i.
std::vector<DD> ScaleX(const std::vector<double>& x, const XScale& scale);

// The exponent that scales y by a power of two to a largest magnitude in
// [0.5, 1), so that no product or square of the fit can overflow.
int YExponent(const std::vector<double>& y);
// The y scaled by 2^-exponent.
std::vector<double> ScaleY(const std::vector<double>& y, int exponent);

}  // namespace dopas::fit
