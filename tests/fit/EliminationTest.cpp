// The elimination on two threads gives the matrix of one thread bit for bit
// and overflows where one thread does.
#include "fit/Elimination.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/Errors.h"

namespace {

using dopas::EOverflow;
using dopas::fit::EliminateForward;
using dopas::fit::EliminateForwardOn;
using dopas::fit::EliminationThreads;

// An augmented matrix of m + 1 rows and m + 2 columns in one block.
struct Matrix {
    explicit Matrix(int degree) : m(degree), values((m + 1) * (m + 2), 0.0) {}
    double& At(int r, int c) { return values[r * (m + 2) + c]; }
    std::vector<double*> Rows() {
        std::vector<double*> rows;
        for (int r = 0; r <= m; ++r) rows.push_back(&At(r, 0));
        return rows;
    }
    int m;
    std::vector<double> values;
};

// The normal equations of n points evenly over [low, high] with y = sin 3x,
// as the fit builds them.
Matrix NormalEquations(int m, int n, double low, double high) {
    std::vector<double> s(2 * m + 1, 0.0), t(m + 1, 0.0);
    for (int i = 0; i < n; ++i) {
        const double x = low + (high - low) * i / (n - 1);
        double power = 1;
        for (int k = 0; k <= 2 * m; ++k, power *= x) {
            s[k] += power;
            if (k <= m) t[k] += power * std::sin(3 * x);
        }
    }
    Matrix a(m);
    for (int r = 0; r <= m; ++r) {
        for (int c = 0; c <= m; ++c) a.At(r, c) = s[r + c];
        a.At(r, m + 1) = t[r];
    }
    return a;
}

// Values of mixed signs and magnitudes with a share of exact zeros, so that
// rows are exchanged and rows with a zero divisor are passed over. Each
// step scales rows up, so beyond m = 150 or so such a matrix overflows.
Matrix Scrambled(int m, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> value(-1, 1);
    std::uniform_int_distribution<int> exponent(-3, 3);
    Matrix a(m);
    for (double& v : a.values) v = random() % 5 == 0 ? 0.0 : std::ldexp(value(random), exponent(random));
    return a;
}

// Eliminates a copy of `a`; "EOverflow" or "" in `outcome`.
Matrix Eliminated(Matrix a, EliminationThreads threads, std::string& outcome) {
    std::vector<double*> rows = a.Rows();
    outcome.clear();
    try {
        EliminateForwardOn(rows.data(), a.m, threads);
    } catch (const EOverflow&) {
        outcome = "EOverflow";
    }
    return a;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

constexpr EliminationThreads kOne{1, 0};
// Every step of two rows or more shared, however small.
constexpr EliminationThreads kTwoEveryStep{2, 0};
constexpr EliminationThreads kTwoAsUsed{2, dopas::fit::kMinSplitElements};

TEST(EliminationOnTwoThreads, GivesTheMatrixOfOneThreadBitForBit) {
    struct Case {
        std::string name;
        Matrix a;
    };
    std::vector<Case> cases;
    for (int m : {1, 2, 5, 40, 170, 400}) cases.push_back({"normal equations over [0, 1], m = " + std::to_string(m),
                                                            NormalEquations(m, m + 30, 0, 1)});
    cases.push_back({"normal equations over [2000, 2020], m = 3", NormalEquations(3, 21, 2000, 2020)});
    for (int m : {3, 64, 120}) cases.push_back({"scrambled, m = " + std::to_string(m), Scrambled(m, 7u + m)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string one, two;
        const Matrix expected = Eliminated(c.a, kOne, one);
        ASSERT_EQ(one, "");
        for (const EliminationThreads threads : {kTwoEveryStep, kTwoAsUsed}) {
            SCOPED_TRACE(threads.minSplitElements);
            EXPECT_TRUE(SameBits(Eliminated(c.a, threads, two).values, expected.values));
            EXPECT_EQ(two, "");
        }
        Matrix automatic = c.a;
        std::vector<double*> rows = automatic.Rows();
        EliminateForward(rows.data(), automatic.m);
        EXPECT_TRUE(SameBits(automatic.values, expected.values));
    }
}

// Runs that would let a row be updated twice, or read before its update is
// done, show up as differing bits sooner or later.
TEST(EliminationOnTwoThreads, RepeatedRunsAgree) {
    const Matrix a = NormalEquations(200, 230, 0, 1);
    std::string outcome;
    const Matrix expected = Eliminated(a, kOne, outcome);
    ASSERT_EQ(outcome, "");
    for (int run = 0; run < 25; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(SameBits(Eliminated(a, kTwoEveryStep, outcome).values, expected.values));
    }
}

// One thread and both ways of using two overflow on `a`, and the first
// `leading` values of the matrix are left the same by all three.
void ExpectOverflowLikeOneThread(const Matrix& a, std::size_t leading) {
    std::string one, two;
    const Matrix expected = Eliminated(a, kOne, one);
    ASSERT_EQ(one, "EOverflow");
    for (const EliminationThreads threads : {kTwoEveryStep, kTwoAsUsed}) {
        const Matrix partWay = Eliminated(a, threads, two);
        EXPECT_EQ(two, "EOverflow");
        EXPECT_EQ(std::memcmp(partWay.values.data(), expected.values.data(), leading * sizeof(double)), 0);
    }
}

TEST(EliminationOnTwoThreads, OverflowsWhereOneThreadDoes) {
    // A row whose divisor is tiny beside its other values overflows at the
    // first step: early, in the middle or at the end of the step's rows.
    for (int row : {1, 25, 50}) {
        SCOPED_TRACE(row);
        Matrix a = Scrambled(50, 3);
        a.At(0, 0) = 1e9;  // the pivot, larger than every other value
        a.At(row, 0) = 1e-300;
        a.At(row, 7) = 1e10;
        ExpectOverflowLikeOneThread(a, 52);  // the pivot row is left as one thread leaves it
    }

    // The normal equations of 1000 points over [-1, 1] at m = 999 overflow
    // at pivot column 42; the steps before it are the same on two threads.
    ExpectOverflowLikeOneThread(NormalEquations(999, 1000, -1, 1), 43 * 1001);
}

}  // namespace
