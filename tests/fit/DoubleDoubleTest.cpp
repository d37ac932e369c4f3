// The double-double arithmetic of the accurate fit: the error-free
// transformations must be exact, and the compound operations keep about
// 106 bits where a double keeps 53.

#include <gtest/gtest.h>

#include <cmath>

#include "fit/DoubleDouble.h"

using namespace dopas::fit::dd;

namespace {

// The exact value of a DD as a long double is not enough (64 bits); these
// tests compare parts instead.

TEST(DoubleDouble, ErrorFreeTransformationsAreExact) {
    // 1 + 2^-60: the sum keeps the small part in lo.
    const DD sum = TwoSum(1.0, 0x1p-60);
    EXPECT_EQ(sum.hi, 1.0);
    EXPECT_EQ(sum.lo, 0x1p-60);
    // Either order of magnitudes.
    const DD reversed = TwoSum(0x1p-60, 1.0);
    EXPECT_EQ(reversed.hi, 1.0);
    EXPECT_EQ(reversed.lo, 0x1p-60);
    // (1 + 2^-30)^2 = 1 + 2^-29 + 2^-60: the last term is the rounding error.
    const DD square = TwoProd(1.0 + 0x1p-30, 1.0 + 0x1p-30);
    EXPECT_EQ(square.hi, 1.0 + 0x1p-29);
    EXPECT_EQ(square.lo, 0x1p-60);
    // Near the top of the range the split scales down instead of overflowing.
    const double big = 0x1.0000001p1000;
    const DD product = TwoProd(big, 0x1p-10 + 0x1p-40);
    EXPECT_TRUE(std::isfinite(product.hi));
    EXPECT_TRUE(std::isfinite(product.lo));
    EXPECT_EQ(product.hi + product.lo, product.hi);  // normalised
}

TEST(DoubleDouble, CompoundOperationsKeepAbout106Bits) {
    // 1/3 in double-double: 3 * (1/3) - 1 is below 2^-104.
    const DD third = FromDouble(1.0) / FromDouble(3.0);
    const DD back = third * 3.0 - FromDouble(1.0);
    EXPECT_LT(std::fabs(back.hi), 0x1p-104);
    // sqrt(2)^2 - 2 likewise.
    const DD root = Sqrt(FromDouble(2.0));
    EXPECT_LT(std::fabs((root * root - FromDouble(2.0)).hi), 0x1p-103);
    EXPECT_EQ(Sqrt(FromDouble(-1.0)).hi, 0.0);
    // (x - 1)^3 expanded at x = 1 + 2^-20 cancels to 2^-60, exactly.
    EXPECT_EQ(Polynomial({1, -3, 3, -1}, 1 + 0x1p-20).hi, 0x1p-60);
    // Scaling by a power of two is exact in both parts.
    const DD scaled = Ldexp(third, 100);
    EXPECT_EQ(scaled.hi, std::ldexp(third.hi, 100));
    EXPECT_EQ(scaled.lo, std::ldexp(third.lo, 100));
}

}  // namespace
