#pragma once
// x raised to a non-negative integer power the way the fit defines it.

#include "platform/CheckedMath.h"

namespace dopas::fit {

// 1 for k == 0 (whatever x), 0 for x == 0 and k > 0, otherwise the running
// product r = x * r started at 1 and taken k times, each product checked
// (an overflow throws EOverflow).
inline double IntegerPower(double x, int k) {
    if (k == 0) return 1.0;
    if (x == 0.0) return 0.0;
    double r = 1.0;
    for (int i = 0; i < k; ++i) r = checked::Mul(x, r);
    return r;
}

}  // namespace dopas::fit
