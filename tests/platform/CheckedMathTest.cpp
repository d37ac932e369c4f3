/*
 * Tests that dopas::checked arithmetic returns the plain double result when it is finite and
 * throws EOverflow, EZeroDivide or EInvalidOp when it is not. RaiseFor picks the exception from
 * the result: NaN gives EInvalidOp, and an infinity gives EOverflow unless its flag marks a
 * division by zero.
 */
#include "platform/CheckedMath.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

namespace checked = dopas::checked;
using dopas::EInvalidOp;
using dopas::EOverflow;
using dopas::EZeroDivide;

TEST(CheckedMath, FiniteResultsPassUnchanged) {
    EXPECT_EQ(checked::Add(0.1, 0.2), 0.1 + 0.2);
    EXPECT_EQ(checked::Sub(1.0, 3.0), -2.0);
    EXPECT_EQ(checked::Mul(-1.5, 4.0), -6.0);
    EXPECT_EQ(checked::Div(1.0, 3.0), 1.0 / 3.0);
    EXPECT_EQ(checked::Div(0.0, 5.0), 0.0);
    // Underflow passes silently.
    EXPECT_EQ(checked::Mul(1e-200, 1e-200), 0.0);
    EXPECT_EQ(checked::Div(DBL_MIN, 4.0), DBL_MIN / 4.0);
}

TEST(CheckedMath, OverflowRaisesEOverflow) {
    EXPECT_THROW(checked::Add(DBL_MAX, DBL_MAX), EOverflow);
    EXPECT_THROW(checked::Sub(-DBL_MAX, DBL_MAX), EOverflow);
    EXPECT_THROW(checked::Mul(1e200, 1e200), EOverflow);
    EXPECT_THROW(checked::Mul(-1e200, 1e200), EOverflow);
    // 1e300 / 1e-300 is 1e600, an infinite result from a non-zero divisor, so it counts as
    // overflow and not as division by zero.
    EXPECT_THROW(checked::Div(1e300, 1e-300), EOverflow);
}

TEST(CheckedMath, DivisionByZeroAndInvalidOperations) {
    EXPECT_THROW(checked::Div(1.0, 0.0), EZeroDivide);
    // A negative zero divisor still counts as zero.
    EXPECT_THROW(checked::Div(-1.0, -0.0), EZeroDivide);
    // 0/0 gives NaN, so it is an invalid operation rather than a division by zero.
    EXPECT_THROW(checked::Div(0.0, 0.0), EInvalidOp);
}

TEST(CheckedMath, RaiseForPicksTheErrorOfTheResult) {
    EXPECT_THROW(checked::RaiseFor(INFINITY, false), EOverflow);
    EXPECT_THROW(checked::RaiseFor(-INFINITY, false), EOverflow);
    EXPECT_THROW(checked::RaiseFor(NAN, false), EInvalidOp);
    EXPECT_THROW(checked::RaiseFor(INFINITY, true), EZeroDivide);
}

TEST(CheckedMath, MessagesAreThePlatformTexts) {
    EXPECT_STREQ(EOverflow().what(), "Floating point overflow");
    EXPECT_STREQ(EZeroDivide().what(), "Floating point division by zero");
    EXPECT_STREQ(EInvalidOp().what(), "Invalid floating point operation");
}

}  // namespace
