#include "fit/Basis.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "fit/FitRequest.h"

namespace dopas::fit {

using namespace dd;

namespace {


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

}  // namespace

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
int BuildBasis(const std::vector<DD>& t, int p, const InnerProduct& inner, Basis& basis,
               const std::stop_token& stop) {
    const int n = static_cast<int>(t.size());
    basis.n = n;
    basis.Reset(p);
    basis.q.assign(static_cast<std::size_t>(p) * n, DD{});
    basis.qHi.assign(static_cast<std::size_t>(p) * n, 0.0);

    const DD q0 = Sqrt(FromDouble(1.0) / inner.TotalWeight());
    basis.inverse[0] = q0;  // q_0 is the constant 1 times it
    std::fill(basis.q.begin(), basis.q.begin() + n, q0);
    std::fill(basis.qHi.begin(), basis.qHi.begin() + n, q0.hi);

    ChebyshevCondition condition(basis);
    std::vector<DD> w(n);
    std::vector<double> products(p);
    for (int k = 0; k + 1 < p; ++k) {
        if (stop.stop_requested()) throw FitCancelled();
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
        const DD alpha = inner(w.data(), qk);
        for (int i = 0; i < n; ++i) w[i] = w[i] - qk[i] * alpha;
        basis.H(k, k) = alpha;

        DD norm = Sqrt(inner(w.data(), w.data()));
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
                products[j] = inner.InDouble(basis.RowHi(j), nextHi);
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
            const DD length = Sqrt(inner(next, next));
            scale = FromDouble(1.0) / length;
            norm = norm * length;
        }
        basis.H(k + 1, k) = norm;
        basis.inverse[k + 1] = FromDouble(1.0) / norm;
        if (!(condition.Extend(basis, k) <= kDeficientCondition)) return k + 1;
    }
    return p;
}

void CheckFitInput(const Points& points, int degree) {
    const std::vector<double>& x = points.x;
    const std::vector<double>& y = points.y;
    if (x.size() != y.size()) throw std::invalid_argument("x and y differ in number");
    if (x.empty()) throw std::invalid_argument("no points");
    if (degree < 0) throw std::invalid_argument("negative degree");
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) throw std::invalid_argument("a point is not finite");
}

XRange RangeOf(const std::vector<double>& x) {
    std::vector<double> sorted = x;
    std::sort(sorted.begin(), sorted.end());
    const auto distinct = std::unique(sorted.begin(), sorted.end()) - sorted.begin();
    return {static_cast<int>(distinct), sorted.front(), sorted[static_cast<std::size_t>(distinct) - 1]};
}

XScale ScaleOver(const XRange& range) {
    XScale scale;
    scale.c = TwoSum(0.5 * range.lowest, 0.5 * range.highest);
    scale.halfWidth = TwoSum(0.5 * range.highest, -0.5 * range.lowest);
    scale.invH = scale.halfWidth.hi > 0.0 ? FromDouble(1.0) / scale.halfWidth : DD{};
    return scale;
}


std::vector<DD> ScaleX(const std::vector<double>& x, const XScale& scale) {
    std::vector<DD> t(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) t[i] = scale.T(x[i]);
    return t;
}

int YExponent(const std::vector<double>& y) {
    double largestY = 0.0;
    for (double v : y) largestY = std::max(largestY, std::fabs(v));
    int exponent = 0;
    if (largestY > 0.0) std::frexp(largestY, &exponent);
    return exponent;
}

std::vector<double> ScaleY(const std::vector<double>& y, int exponent) {
    std::vector<double> ys(y.size());
    for (std::size_t i = 0; i < y.size(); ++i) ys[i] = std::ldexp(y[i], -exponent);
    return ys;
}

}  // namespace dopas::fit
