#include "fit/AccurateFit.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

#include "fit/DoubleDouble.h"
#include "fit/NestedFits.h"


namespace dopas::fit {

namespace {

using namespace dd;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Numerical rank deficiency (see AccurateFitStatus::RankDeficient): the
// Chebyshev-Vandermonde matrix on the scaled x has a Frobenius-norm
// condition above this (it overstates the 2-norm one by at most a factor
// m + 1). The same bound stops the recurrence at once when a remainder,
// built from vectors of norm at most 1, is that small.
constexpr double kDeficientCondition = 1e24;
constexpr double kDeficientRemainder = 1.0 / kDeficientCondition;

// In the plain recurrence every new q is checked against all earlier ones
// in double; a product above this means orthogonality is being lost (the
// check's own rounding stays near 1e-15 for N = 1000).
constexpr double kLostOrthogonality = 1e-12;

// The refinement of the fit stops when a correction is below this part of
// the largest coefficient (double-double resolves about 2^-104).
constexpr double kRefinementDone = 0x1p-100;
constexpr int kMaxRefinements = 5;

// A residual below this part of max|y| is rounding left over from the
// double-double work (about 2^-104 per operation), not a property of the
// data: it is reported as 0, so that a fit through every point shows
// deviations of 0 rather than noise of 1e-31.
constexpr double kResidualResolution = 0x1p-90;

// ---------------------------------------------------------------------------
// The orthonormal polynomials over the points.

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

// A plain double dot product, four sums apart for speed (only a check).
double DotDouble(const double* a, const double* b, int n) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += a[i] * b[i];
        s1 += a[i + 1] * b[i + 1];
        s2 += a[i + 2] * b[i + 2];
        s3 += a[i + 3] * b[i + 3];
    }
    for (; i < n; ++i) s0 += a[i] * b[i];
    return (s0 + s1) + (s2 + s3);
}

// The condition of the Chebyshev-Vandermonde matrix V[i][j] = T_j(t_i) in
// the Frobenius norm, kept up to date as the basis grows (see
// kDeficientCondition). V = Q R with R holding T_j in the q (built by
// T_0 = 1, T_1 = t, T_{j+1} = 2 t T_j - T_{j-1}) and R^-1 = C holding q_k in
// the T_j (by the recurrence of the q with t T_0 = T_1 and
// t T_j = (T_{j+1} + T_{j-1}) / 2); cond_F = ||R||_F ||C||_F.
class ChebyshevCondition {
public:
    explicit ChebyshevCondition(const Basis& basis)
        : p_(basis.p),
          previous_(basis.p),
          current_(basis.p),
          next_(basis.p),
          c_(static_cast<std::size_t>(basis.p) * basis.p) {
        current_[0] = FromDouble(1.0) / basis.inverse[0];
        C(0, 0) = basis.inverse[0];
        rSquares_ = current_[0].hi * current_[0].hi;
        cSquares_ = C(0, 0).hi * C(0, 0).hi;
    }

    // Adds column k + 1 of R and C, once step k of the recurrence has given
    // column k of h and q_{k+1}; returns the condition so far.
    double Extend(const Basis& basis, int k) {
        std::fill(next_.begin(), next_.end(), DD{});
        for (int j = 0; j <= k; ++j) {  // t T_k, doubled from T_1 on
            const DD r = k == 0 ? current_[j] : current_[j] * 2.0;
            for (int l = basis.first[j]; l <= j + 1; ++l) next_[l] = next_[l] + basis.H(l, j) * r;
        }
        if (k > 0)
            for (int j = 0; j < k; ++j) next_[j] = next_[j] - previous_[j];
        std::swap(previous_, current_);
        std::swap(current_, next_);
        for (int j = 0; j <= k + 1; ++j) rSquares_ += current_[j].hi * current_[j].hi;

        for (int i = 0; i <= k; ++i) {  // t q_k
            const DD a = C(i, k);
            if (i == 0) {
                C(1, k + 1) = C(1, k + 1) + a;
            } else {
                const DD half = a * 0.5;
                C(i + 1, k + 1) = C(i + 1, k + 1) + half;
                C(i - 1, k + 1) = C(i - 1, k + 1) + half;
            }
        }
        for (int j = basis.first[k]; j <= k; ++j)
            for (int i = 0; i <= j; ++i) C(i, k + 1) = C(i, k + 1) - basis.H(j, k) * C(i, j);
        for (int i = 0; i <= k + 1; ++i) {
            C(i, k + 1) = C(i, k + 1) * basis.inverse[k + 1];
            cSquares_ += C(i, k + 1).hi * C(i, k + 1).hi;
        }
        return std::sqrt(rSquares_) * std::sqrt(cSquares_);
    }

private:
    DD& C(int row, int column) { return c_[static_cast<std::size_t>(row) * p_ + column]; }

    int p_;
    std::vector<DD> previous_, current_, next_;  // columns k - 1, k, k + 1 of R
    std::vector<DD> c_;
    double rSquares_ = 0.0;
    double cSquares_ = 0.0;
};

// The Stieltjes (Lanczos) recurrence: q_0 = 1 / sqrt(N) and
//   h(k + 1, k) q_{k+1} = t q_k - h(k, k) q_k - h(k - 1, k) q_{k-1}
// with h(k, k) = <t q_k - h(k - 1, k) q_{k-1}, q_k>, h(k - 1, k) = h(k, k - 1)
// (symmetry) and h(k + 1, k) the norm of the remainder. Each new q is checked
// against every earlier one in double; where the recurrence has begun to
// lose orthogonality (high degree against few points) the new q is
// re-orthogonalised with those products (subtracting s_j q_j in
// double-double) and normalised again, and the projections join column k
// of h, which stays the exact recurrence of the polynomials. The basis is
// then orthonormal to about 1e-12 or better (to about 1e-31 where the check
// never fires); the refinement of the fit takes up the rest. Returns how
// many q it built: p, or fewer as soon as it shows that the points cannot
// support the next degree (see kDeficientCondition); the step that was to
// give q_{k+1} then returns k + 1.
int BuildBasis(const std::vector<DD>& t, int p, Basis& basis, const std::atomic<bool>* cancelled) {
    const int n = static_cast<int>(t.size());
    basis.n = n;
    basis.Reset(p);
    basis.q.assign(static_cast<std::size_t>(p) * n, DD{});
    basis.qHi.assign(static_cast<std::size_t>(p) * n, 0.0);

    const DD q0 = Sqrt(FromDouble(1.0) / FromDouble(n));
    basis.inverse[0] = q0;  // q_0 is the constant 1 times it
    std::fill(basis.q.begin(), basis.q.begin() + n, q0);
    std::fill(basis.qHi.begin(), basis.qHi.begin() + n, q0.hi);

    ChebyshevCondition condition(basis);
    std::vector<DD> w(n);
    std::vector<double> products(p);
    for (int k = 0; k + 1 < p; ++k) {
        if (cancelled && cancelled->load(std::memory_order_relaxed)) throw FitCancelled();
        const DD* qk = basis.Row(k);
        basis.OpenColumn(k, std::max(0, k - 1));
        if (k > 0) {
            const DD beta = basis.H(k, k - 1);
            const DD* previous = basis.Row(k - 1);
            for (int i = 0; i < n; ++i) w[i] = t[i] * qk[i] - previous[i] * beta;
            basis.H(k - 1, k) = beta;
        } else {
            for (int i = 0; i < n; ++i) w[i] = t[i] * qk[i];
        }
        const DD alpha = Dot(w.data(), qk, n);
        for (int i = 0; i < n; ++i) w[i] = w[i] - qk[i] * alpha;
        basis.H(k, k) = alpha;

        DD norm = Sqrt(Dot(w.data(), w.data(), n));
        DD* next = basis.Row(k + 1);
        double* nextHi = &basis.qHi[static_cast<std::size_t>(k + 1) * n];
        DD scale = FromDouble(1.0) / norm;
        for (int pass = 0;; ++pass) {
            if (!(norm.hi > kDeficientRemainder)) return k + 1;
            for (int i = 0; i < n; ++i) {
                next[i] = (pass == 0 ? w[i] : next[i]) * scale;
                nextHi[i] = next[i].hi;
            }
            double worst = 0.0;
            for (int j = 0; j <= k; ++j) {
                products[j] = DotDouble(basis.RowHi(j), nextHi, n);
                worst = std::max(worst, std::fabs(products[j]));
            }
            if (worst <= kLostOrthogonality) break;
            // Still not orthogonal after two corrections: the new q is
            // numerically a combination of the earlier ones.
            if (pass == 2) return k + 1;
            basis.WidenColumn(k);
            for (int j = 0; j <= k; ++j) {
                const DD* qj = basis.Row(j);
                const double s = products[j];
                for (int i = 0; i < n; ++i) next[i] = next[i] - qj[i] * s;
                basis.H(j, k) = basis.H(j, k) + norm * s;
            }
            const DD length = Sqrt(Dot(next, next, n));
            scale = FromDouble(1.0) / length;
            norm = norm * length;
        }
        basis.H(k + 1, k) = norm;
        basis.inverse[k + 1] = FromDouble(1.0) / norm;
        if (!(condition.Extend(basis, k) <= kDeficientCondition)) return k + 1;
    }
    return p;
}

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

// What every fit needs of its input: x and y of equal, non-zero count, all
// finite, and a degree of at least 0.
void CheckFitInput(const std::vector<double>& x, const std::vector<double>& y, int degree) {
    CheckPoints(x, y);
    if (x.empty()) throw std::invalid_argument("no points");
    if (degree < 0) throw std::invalid_argument("negative degree");
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) throw std::invalid_argument("a point is not finite");
}

// How many different values the points' x take, and the lowest and highest.
struct XRange {
    int distinct = 0;
    double lowest = 0.0;
    double highest = 0.0;
};

XRange RangeOf(const std::vector<double>& x) {
    std::vector<double> sorted = x;
    std::sort(sorted.begin(), sorted.end());
    const auto distinct = std::unique(sorted.begin(), sorted.end()) - sorted.begin();
    return {static_cast<int>(distinct), sorted.front(), sorted[static_cast<std::size_t>(distinct) - 1]};
}

// t = (x - c) / h over [-1, 1], c the middle of the x range and h its
// half-width; halving first keeps c and h exact and finite.
struct XScale {
    DD c;
    DD halfWidth;
    DD invH;  // 0 when all x are equal

    DD T(double x) const { return (FromDouble(x) - c) * invH; }
};

XScale ScaleOver(const XRange& range) {
    XScale scale;
    scale.c = TwoSum(0.5 * range.lowest, 0.5 * range.highest);
    scale.halfWidth = TwoSum(0.5 * range.highest, -0.5 * range.lowest);
    scale.invH = scale.halfWidth.hi > 0.0 ? FromDouble(1.0) / scale.halfWidth : DD{};
    return scale;
}

// t_i for every x_i.
std::vector<DD> ScaleX(const std::vector<double>& x, const XScale& scale) {
    std::vector<DD> t(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) t[i] = scale.T(x[i]);
    return t;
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

// Scales the points' y by a power of two to a largest magnitude in
// [0.5, 1), so that no product or square of the fit can overflow.
int YExponent(const std::vector<double>& y) {
    double largestY = 0.0;
    for (double v : y) largestY = std::max(largestY, std::fabs(v));
    int exponent = 0;
    if (largestY > 0.0) std::frexp(largestY, &exponent);
    return exponent;
}

// The y scaled by 2^-exponent.
std::vector<double> ScaleY(const std::vector<double>& y, int exponent) {
    std::vector<double> ys(y.size());
    for (std::size_t i = 0; i < y.size(); ++i) ys[i] = std::ldexp(y[i], -exponent);
    return ys;
}

// The sum of squares of the scaled y about their mean, in double-double.
DD ScaledSst(const std::vector<double>& ys) {
    const int n = static_cast<int>(ys.size());
    DD sum;
    for (int i = 0; i < n; ++i) sum = sum + FromDouble(ys[i]);
    const DD mean = sum / FromDouble(n);
    DD sst;
    for (int i = 0; i < n; ++i) {
        const DD deviation = FromDouble(ys[i]) - mean;
        sst = sst + deviation * deviation;
    }
    return sst;
}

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

}  // namespace

AccurateFit FitAccurately(const std::vector<double>& x, const std::vector<double>& y, int degree) {
    return FitAccurately(x, y, degree, nullptr);
}

AccurateFit FitAccurately(const Points& points, int degree, const std::atomic<bool>* cancelled) {
    return FitAccurately(points.x, points.y, degree, cancelled);
}

AccurateFit FitAccurately(const std::vector<double>& x, const std::vector<double>& y, int degree,
                          const std::atomic<bool>* cancelled) {
    CheckFitInput(x, y, degree);

    AccurateFit fit;
    fit.degree = degree;
    fit.sse = kNaN;
    fit.condition = kInf;
    const int n = static_cast<int>(x.size());
    const int m = degree;
    const int p = m + 1;

    const XRange range = RangeOf(x);
    fit.distinctX = range.distinct;
    fit.xLowest = range.lowest;
    fit.xHighest = range.highest;
    if (range.distinct < p) {
        // No unique polynomial, but the least sum of squares exists: the
        // polynomial of degree distinct - 1 through the mean y at each x
        // attains it, and so does every one of higher degree.
        const AccurateFit lower = FitAccurately(x, y, range.distinct - 1, cancelled);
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
    if (BuildBasis(t, p, basis, cancelled) < p) return fit;

    // d = Q'y, refined with double-double residuals r = y - Q d: d += Q'r.
    // With Q orthonormal to double-double precision one pass settles it;
    // the refinement makes the result the least-squares one even where Q
    // is a little off (it converges as ||Q'Q - I||).
    std::vector<DD>& d = model->d;
    d.assign(p, DD{});
    std::vector<DD> r(n);
    for (int k = 0; k < p; ++k) {
        const DD* qk = basis.Row(k);
        DD sum;
        for (int i = 0; i < n; ++i) sum = sum + qk[i] * ys[i];
        d[k] = sum;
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
            const DD correction = Dot(basis.Row(k), r.data(), n);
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

    DD sse;
    for (int i = 0; i < n; ++i) sse = sse + r[i] * r[i];
    const DD sst = ScaledSst(ys);
    fit.sse = std::ldexp(sse.hi, 2 * yExponent);
    if (sst.hi > 0.0) fit.rSquared = (FromDouble(1.0) - sse / sst).hi;
    const DD variance = n > p ? sse / FromDouble(n - p) : DD{};
    if (n > p) {
        fit.residualSd = std::ldexp(Sqrt(variance).hi, yExponent);
        model->variance = variance;
        if (m > 0 && sst.hi > 0.0)
            fit.fStatistic = sse.hi > 0.0 ? ((sst - sse) / sse * (FromDouble(n - p) / FromDouble(m))).hi : kInf;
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

AccurateFit FitAccurately(const Points& points, int degree) { return FitAccurately(points.x, points.y, degree); }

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


// The fits of every degree up to maxDegree from one run of the recurrence
// (see NestedFits.h): x scaled and y scaled as for FitAccurately, the basis
// built as far as the points fix it, then each degree's term taken out of
// the residuals in turn.
NestedFits FitNested(const Points& points, int maxDegree) {
    const std::vector<double>& x = points.x;
    const std::vector<double>& y = points.y;
    CheckFitInput(x, y, maxDegree);

    NestedFits fits;
    const int n = static_cast<int>(x.size());
    fits.pointCount = n;
    const XRange range = RangeOf(x);
    fits.distinctX = range.distinct;
    const int p = std::min(maxDegree, fits.distinctX - 1) + 1;
    const std::vector<DD> t = ScaleX(x, ScaleOver(range));
    fits.yExponent = YExponent(y);

    Basis basis;
    const int built = BuildBasis(t, p, basis, nullptr);  // rows of the basis that hold a q
    fits.highestDegree = built - 1;

    const std::vector<double> ys = ScaleY(y, fits.yExponent);
    fits.sst = ScaledSst(ys).hi;
    std::vector<DD> r(n);
    for (int i = 0; i < n; ++i) r[i] = FromDouble(ys[i]);

    // A leverage within this of 1 is 1: the q agree with an orthonormal
    // basis to about 1e-30, or 1e-12 where re-orthogonalised.
    bool reorthogonalised = false;
    std::vector<DD> leverage(n);
    for (int m = 0; m < built; ++m) {
        const DD* qm = basis.Row(m);
        // d_m from the residual of degree m - 1 (orthogonal to q_0 .. q_{m-1}),
        // as modified Gram-Schmidt takes it.
        const DD dm = Dot(qm, r.data(), n);
        for (int i = 0; i < n; ++i) r[i] = r[i] - qm[i] * dm;
        // Column k of the recurrence starts at 0 from k = 2 on only when q_{k+1} was re-orthogonalised.
        if (m >= 3 && basis.first[m - 1] == 0) reorthogonalised = true;
        const double leverageOne = reorthogonalised ? 1e-9 : 1e-20;

        // 1 - h_i needs the double-double leverage (h_i near 1 cancels);
        // the quotient and the sum of its squares, all positive, need only doubles.
        DD sse;
        double press = 0.0;
        bool allTiny = true;
        bool pressExists = true;
        for (int i = 0; i < n; ++i) {
            leverage[i] = leverage[i] + qm[i] * qm[i];
            sse = sse + r[i] * r[i];
            const bool tiny = std::fabs(r[i].hi) <= kResidualResolution;
            allTiny = allTiny && tiny;
            const double away = (FromDouble(1.0) - leverage[i]).hi;
            if (!(away > leverageOne)) {
                pressExists = false;
            } else if (!tiny) {
                const double loo = r[i].hi / away;
                press += loo * loo;
            }
        }
        fits.sse.push_back(allTiny ? 0.0 : sse.hi);
        fits.topSquare.push_back((dm * dm).hi);
        fits.press.push_back(pressExists ? std::optional<double>(press) : std::nullopt);
    }
    return fits;
}

}  // namespace dopas::fit
