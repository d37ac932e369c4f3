#pragma once
// Double-double arithmetic: a value hi + lo with |lo| <= ulp(hi) / 2, about
// 106 significant bits, built on the error-free transformations (Knuth's
// TwoSum, Dekker's exact product), which are exact within the double range;
// non-finite results come out as NaN or infinity, which the callers check.
// The accurate fit works in it throughout.
//
// Every operation below relies on each floating-point operation being
// rounded on its own, as written: the build's -ffp-contract=off (no fused
// multiply-add behind the code's back) and no -ffast-math.

#include <cmath>
#include <vector>

#if defined(__FAST_MATH__)
#error "DoubleDouble.h needs IEEE arithmetic: build without -ffast-math"
#endif

namespace dopas::fit::dd {

struct DD {
    double hi = 0.0;
    double lo = 0.0;
};

inline DD FromDouble(double a) { return {a, 0.0}; }

// a + b exactly, given |a| >= |b| or a = 0.
inline DD FastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a + b exactly.
inline DD TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Dekker's split of a into two halves of at most 26 significant bits; a
// value whose product with 2^27 + 1 would overflow is split scaled down.
inline void Split(double a, double& hi, double& lo) {
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    constexpr double kSplitLimit = 0x1p995;    // above this, kSplitter * a could overflow
    if (std::fabs(a) > kSplitLimit) {
        const double s = a * 0x1p-28;
        const double c = kSplitter * s;
        hi = (c - (c - s)) * 0x1p28;
        lo = a - hi;
        return;
    }
    const double c = kSplitter * a;
    hi = c - (c - a);
    lo = a - hi;
}

// a * b exactly (barring underflow).
inline DD TwoProd(double a, double b) {
    const double p = a * b;
    if (!std::isfinite(p)) return {p, 0.0};
    double ah, al, bh, bl;
    Split(a, ah, al);
    Split(b, bh, bl);
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

inline DD operator-(DD a) { return {-a.hi, -a.lo}; }

inline DD operator+(DD a, DD b) {
    DD s = TwoSum(a.hi, b.hi);
    const DD t = TwoSum(a.lo, b.lo);
    s = FastTwoSum(s.hi, s.lo + t.hi);
    return FastTwoSum(s.hi, s.lo + t.lo);
}

inline DD operator-(DD a, DD b) { return a + (-b); }

inline DD operator*(DD a, DD b) {
    const DD p = TwoProd(a.hi, b.hi);
    return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline DD operator*(DD a, double b) {
    const DD p = TwoProd(a.hi, b);
    return FastTwoSum(p.hi, p.lo + a.lo * b);
}

inline DD operator/(DD a, DD b) {
    const double q1 = a.hi / b.hi;
    DD r = a - b * q1;
    const double q2 = r.hi / b.hi;
    r = r - b * q2;
    const double q3 = r.hi / b.hi;
    return FastTwoSum(q1, q2) + FromDouble(q3);
}

// Square root by one Newton step from the double root (0 for a <= 0).
inline DD Sqrt(DD a) {
    if (!(a.hi > 0.0)) return {};
    const double s = std::sqrt(a.hi);
    const DD r = a - TwoProd(s, s);
    return FastTwoSum(s, r.hi / (2.0 * s));
}

// a * 2^e exactly (barring overflow and underflow).
inline DD Ldexp(DD a, int e) { return {std::ldexp(a.hi, e), std::ldexp(a.lo, e)}; }

// Horner's rule in double-double; coefficients highest power first.
inline DD Polynomial(const std::vector<double>& coefficients, double x) {
    DD sum;
    for (double c : coefficients) sum = sum * x + FromDouble(c);
    return sum;
}

inline DD Dot(const DD* a, const DD* b, int n) {
    DD sum;
    for (int i = 0; i < n; ++i) sum = sum + a[i] * b[i];
    return sum;
}

}  // namespace dopas::fit::dd
