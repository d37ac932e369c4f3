#pragma once
// Checked floating point: each operation of the computation that would give
// an infinity or a NaN throws the matching error at that operation instead,
// so that what was done before it stays done. Underflow and inexact results
// pass silently. Operands are finite doubles.

#include <cmath>

#include "platform/Errors.h"

namespace dopas::checked {

[[noreturn]] void RaiseFor(double badResult, bool divisionByZero);

inline double Check(double r) {
    if (!std::isfinite(r)) [[unlikely]] RaiseFor(r, false);
    return r;
}
inline double Add(double a, double b) { return Check(a + b); }
inline double Sub(double a, double b) { return Check(a - b); }
inline double Mul(double a, double b) { return Check(a * b); }
// x / 0 throws EZeroDivide, 0 / 0 EInvalidOp, an overflowing quotient EOverflow.
inline double Div(double a, double b) {
    if (b == 0.0) [[unlikely]] RaiseFor(a == 0.0 ? NAN : INFINITY, a != 0.0);
    return Check(a / b);
}

}  // namespace dopas::checked
