/*
 * Checks the output of RunFit exactly: the report lines, the Points, Deviations and Curve series
 * with their labels and colours, the sample range, and what is left when an error stops the run.
 * The parameterised fixture runs each of those tests once with '.' and once with ',' as the
 * decimal separator, rewriting both the input texts and the expected lines. Further tests cover
 * point labels, reading points, finding the invalid cell a message names, the degree check, and
 * forward elimination's pivot choice and overflow in both the engine and the reference.
 */
#include "fit/Fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FitRunChecks.h"
#include "fit/Elimination.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "reference/ReferenceFit.h"

using namespace dopas;
using namespace dopas::fit;

namespace {

// Writes a number text with the separator in force ("0.9" -> "0,9").
std::string WithSeparator(std::string text, char separator) {
    // Every '.' is taken as a decimal point; the texts passed here have no other dots.
    for (char& c : text)
        if (c == '.') c = separator;
    return text;
}

class FitWithSeparator : public testing::TestWithParam<char> {
protected:
    char sep() const { return GetParam(); }
    std::vector<std::string> Texts(std::vector<std::string> texts) const {
        for (std::string& t : texts) t = WithSeparator(t, sep());
        return texts;
    }
    // The separator goes both into the texts and to RunFit, so the run reads numbers in the form
    // they were written.
    FitRun Fit(const std::vector<std::string>& xs, const std::vector<std::string>& ys, int degree) {
        return RunFit(Texts(xs), Texts(ys), degree, sep());
    }
};

// gtest names may hold only letters, digits and underscores, so the separator character is turned
// into a word.
INSTANTIATE_TEST_SUITE_P(Separators, FitWithSeparator, testing::Values('.', ','),
                         [](const testing::TestParamInfo<char>& info) {
                             return info.param == '.' ? std::string("Point") : std::string("Comma");
                         });

TEST_P(FitWithSeparator, LineThroughTwoPoints) {
    const FitRun run = Fit({"0", "1"}, {"1", "3"}, 1);
    ASSERT_EQ(run.outcome, FitOutcome::Success);

    // The report is a header, one line per coefficient from x^m down to x^0, then the largest and
    // smallest deviation. For (0,1),(1,3) the line is 2x + 1, so both deviations are 0.
    EXPECT_EQ(run.lines, (std::vector<std::string>{"Q[1](x) = ", "(2) * x^1", "(1) * x^0",
                                                          "Max odchyłka wynosi : 0", "Min odchyłka wynosi : 0"}));
    EXPECT_EQ(run.Of(Series::Points),
              (std::vector<ChartPoint>{{0, 1, "0", kRed},
                                      {1, 3, "1", kRed}}));
    EXPECT_EQ(run.Of(Series::Deviations),
              (std::vector<ChartPoint>{{0, 0, "", kNoOwnColour},
                                      {1, 0, "", kNoOwnColour}}));

    // 101 samples from 0 by repeated addition of 0.01; the running sum passes 1.01.
    const std::vector<ChartPoint> curve = run.Of(Series::Curve);
    ASSERT_EQ(curve.size(), 101u);
    // x is rebuilt by the same additions in the same order, so each sample compares exactly; i *
    // 0.01 could differ in the last bits.
    double x = 0;
    for (const ChartPoint& sample : curve) {
        EXPECT_EQ(sample.x, x);
        EXPECT_EQ(sample.y, 2 * x + 1);
        EXPECT_EQ(sample.label, "");
        EXPECT_EQ(sample.colour, kGreen);
        x = 0.01 + x;
    }
    // Here step is a hundredth of the x span (1 / 100), and minX ends as the running x after the
    // last sample.
    EXPECT_EQ(run.range.maxX, 1);
    EXPECT_EQ(run.range.step, 0.01);
    EXPECT_EQ(run.range.minX, x);
    EXPECT_GT(run.range.minX, 1.01);
}

// Least squares gives 0.9x + 0.9, fitted as 0.9, 1.8, 2.7, 3.6. The deviation is fitted minus y:
// -0.1, -0.2, 0.7, -0.4. Max is the largest by magnitude (0.7) and Min the smallest by magnitude
// (-0.1), each keeping its sign.
TEST_P(FitWithSeparator, LineThroughFourPoints) {
    const FitRun run = Fit({"0", "1", "2", "3"}, {"1", "2", "2", "4"}, 1);
    ASSERT_EQ(run.outcome, FitOutcome::Success);

    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"Q[1](x) = ", WithSeparator("(0.9) * x^1", sep()),
                                        WithSeparator("(0.9) * x^0", sep()),
                                        WithSeparator("Max odchyłka wynosi : 0.7", sep()),
                                        WithSeparator("Min odchyłka wynosi : -0.1", sep())}));
    const std::vector<ChartPoint> deviations = run.Of(Series::Deviations);
    const double expected[] = {-0.1, -0.2, 0.7, -0.4};
    ASSERT_EQ(deviations.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(deviations[i].x, i);
        EXPECT_NEAR(deviations[i].y, expected[i], 1e-12);
    }
    const std::vector<ChartPoint> curve = run.Of(Series::Curve);
    // The span 3 gives step 0.03; this run makes 102 samples, the last near 3.03.
    ASSERT_EQ(curve.size(), 102u);
    EXPECT_EQ(curve.front().x, 0);
    EXPECT_NEAR(curve.back().x, 3.03, 1e-12);
    EXPECT_NEAR(curve.back().y, 0.9 * 3.03 + 0.9, 1e-12);
}

// Through (0,0),(1,-2) the fit is -2x + 0. The minus stays inside the parentheses, and a zero
// coefficient is still written.
TEST_P(FitWithSeparator, NegativeCoefficientKeepsItsSignInsideTheParentheses) {
    const FitRun run = Fit({"0", "1"}, {"0", "-2"}, 1);
    ASSERT_EQ(run.outcome, FitOutcome::Success);
    const std::vector<std::string> lines = run.lines;
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "(-2) * x^1");
    EXPECT_EQ(lines[2], "(0) * x^0");
}

// Deviations 0.5, -1.5, 1.5, -0.5 at x = 0..3 (the fitted line is 0): the
// later of equal magnitudes is kept, with its sign, for both extremes.
TEST_P(FitWithSeparator, LaterPointWinsTiesOfTheExtremes) {
    const FitRun run = Fit({"0", "1", "2", "3"}, {"-0.5", "1.5", "-1.5", "0.5"}, 1);
    ASSERT_EQ(run.outcome, FitOutcome::Success);
    const std::vector<std::string> lines = run.lines;
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], WithSeparator("Max odchyłka wynosi : 1.5", sep()));
    EXPECT_EQ(lines[4], WithSeparator("Min odchyłka wynosi : -0.5", sep()));
    const std::vector<ChartPoint> deviations = run.Of(Series::Deviations);
    ASSERT_EQ(deviations.size(), 4u);
    EXPECT_EQ(deviations[1].y, -1.5);
    EXPECT_EQ(deviations[2].y, 1.5);
}

// Six points at degree 5 give a header, six coefficient lines and two deviation lines, nine in
// all. The curve passes through every point, up to rounding.
TEST_P(FitWithSeparator, DegreeOneLessThanThePointCountInterpolates) {
    const FitRun run = Fit({"-2", "-1", "0", "1", "2.5", "4"}, {"3", "-1", "2", "0.5", "7", "-4"}, 5);
    ASSERT_EQ(run.outcome, FitOutcome::Success);
    EXPECT_EQ(run.lines.size(), 5u + 4u);
    const std::vector<ChartPoint> deviations = run.Of(Series::Deviations);
    ASSERT_EQ(deviations.size(), 6u);
    for (const ChartPoint& d : deviations) EXPECT_NEAR(d.y, 0, 1e-9) << "at x = " << d.x;
}

TEST_P(FitWithSeparator, TwoPointsAtOneXAreSingular) {
    // Equal x leave the system singular. The points are plotted as they are read, but no line is
    // written and the range step stays 0.
    const FitRun run = Fit({"0", "0"}, {"5", "7"}, 1);
    EXPECT_EQ(run.outcome, FitOutcome::Singular);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_EQ(run.Of(Series::Points),
              (std::vector<ChartPoint>{{0, 5, "0", kRed},
                                      {0, 7, "0", kRed}}));
    EXPECT_EQ(OutputCount(run), 2u);
    EXPECT_EQ(run.range.step, 0);
}

// Each error ends the computation where it happens; what was handed out
// before stays, nothing after it is.
TEST_P(FitWithSeparator, ArithmeticErrorsLeaveThePartialOutput) {
    {
        SCOPED_TRACE("x^2 of 1E200 overflows in the power sums");
        // 1E200 squared is 1E400. Reading succeeds, the power sums overflow, and the two plotted
        // points are the only output.
        const FitRun run = Fit({"0", "1E200"}, {"0", "0"}, 1);
        EXPECT_EQ(run.outcome, FitOutcome::Error);
        EXPECT_THROW(std::rethrow_exception(run.error), EOverflow);
        EXPECT_EQ(run.Of(Series::Points).size(), 2u);
        EXPECT_EQ(OutputCount(run), 2u);
    }
    {
        SCOPED_TRACE("a number beyond the double range overflows while read");
        // The second x overflows as it is read, so only the first point was plotted.
        const FitRun run = Fit({"1", "1E400", "3"}, {"1", "2", "3"}, 1);
        EXPECT_EQ(run.outcome, FitOutcome::Error);
        EXPECT_THROW(std::rethrow_exception(run.error), EOverflow);
        EXPECT_EQ(run.Of(Series::Points),
                  (std::vector<ChartPoint>{{1, 1, "1", kRed}}));
        EXPECT_EQ(OutputCount(run), 1u);
    }
    {
        SCOPED_TRACE("the first coefficient overflows in back substitution, after the header");
        // x^2 underflows to 0 and elimination leaves -1E-320 on the last
        // diagonal: 1 / -1E-320 overflows.
        const FitRun run = Fit({"0", "1E-320"}, {"0", "1"}, 1);
        EXPECT_EQ(run.outcome, FitOutcome::Error);
        EXPECT_THROW(std::rethrow_exception(run.error), EOverflow);
        EXPECT_EQ(run.lines, std::vector<std::string>{"Q[1](x) = "});
        EXPECT_EQ(OutputCount(run), 3u);
    }
}

// x is truncated toward zero, so -0.5 and -0.0 give "0" with no sign. Values beyond the int range
// are written with all their digits.
TEST(PointLabel, IsTheTruncatedXWrittenInFull) {
    const std::pair<double, const char*> cases[] = {
        {2.7, "2"},
        {-2.7, "-2"},
        {-0.5, "0"},
        {-0.0, "0"},
        {2147483647.9, "2147483647"},
        {-2147483648.5, "-2147483648"},
        {-3e9, "-3000000000"},
        {1e20, "100000000000000000000"},
        {-1e22, "-10000000000000000000000"},
    };
    for (const auto& [x, label] : cases) EXPECT_EQ(PointLabel(x), label) << x;
    // Only the double's exact value is written: 2^64 + 2^12 has no rounding of its own.
    EXPECT_EQ(PointLabel(std::ldexp(1.0, 64) + 4096.0), "18446744073709555712");
}

TEST(PointLabel, LabelsThePointsWhileTheyAreRead) {
    const FitRun run = RunFit({"-0.5", "2.75"}, {"1", "1"}, 1, '.');
    ASSERT_EQ(run.outcome, FitOutcome::Success);
    const std::vector<ChartPoint> points = run.Of(Series::Points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].label, "0");
    EXPECT_EQ(points[1].label, "2");
}

// What the check and the statistics take: the points exactly as the
// computation read them and the coefficients it found (those of the report's
// lines), also up to an error.
TEST(RunFit, HoldsThePointsAsReadAndTheCoefficients) {
    // coefficients run from the highest power down: coefficients[0] is the value in the x^1 line,
    // written with FloatToStr.
    const FitRun run = RunFit({"0", "1", "2.5"}, {"1", "3", "2"}, 1, '.');
    ASSERT_EQ(run.outcome, FitOutcome::Success);
    EXPECT_EQ(run.points.x, (std::vector<double>{0, 1, 2.5}));
    EXPECT_EQ(run.points.y, (std::vector<double>{1, 3, 2}));
    ASSERT_EQ(run.coefficients.size(), 2u);
    EXPECT_EQ(run.lines[1], "(" + FloatToStr(run.coefficients[0], '.') + ") * x^1");
    EXPECT_EQ(run.lines[2], "(" + FloatToStr(run.coefficients[1], '.') + ") * x^0");
    // The request of the check: the same points and degree.
    const FitRequest request = run.Request();
    EXPECT_EQ(request.points.x, run.points.x);
    EXPECT_EQ(request.degree, 1);

    // The run stops while reading the second x, so points holds only the first and no coefficient
    // exists yet.
    const FitRun stopped = RunFit({"1", "1E400", "3"}, {"1", "2", "3"}, 1, '.');
    EXPECT_EQ(stopped.outcome, FitOutcome::Error);
    EXPECT_EQ(stopped.points.x, std::vector<double>{1});
    EXPECT_TRUE(stopped.coefficients.empty());
}

TEST(ReadPoints, ReadsInOrderAndStopsAtTheFirstBadText) {
    std::vector<std::pair<double, double>> seen;
    // Blanks around a text are allowed, ',' is the decimal separator here, and "4E1" reads as 40.
    // The callback sees each point in order as it is read.
    const Points points = ReadPoints({"1,5", " -2 "}, {"3", "4E1"}, ',', [&](double x, double y) {
        seen.emplace_back(x, y);
    });
    EXPECT_EQ(points.x, (std::vector<double>{1.5, -2}));
    EXPECT_EQ(points.y, (std::vector<double>{3, 40}));
    EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{1.5, 3}, {-2, 40}}));

    seen.clear();
    // The first point is read and reported before "x" fails, so the callback ran once.
    EXPECT_THROW(ReadPoints({"1", "2", "3"}, {"1", "x", "3"}, '.', [&](double x, double y) { seen.emplace_back(x, y); }),
                 EConvertError);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_THROW(ReadPoints({"1"}, {}, '.'), std::invalid_argument);
}

// The walk starts at the last point and checks its x before its y; the first bad cell met is
// reported. Only the form is checked, so "1E400" passes.
TEST(FindInvalidCell, WalksFromTheLastPointXBeforeY) {
    struct Case {
        std::vector<std::string> xs, ys;
        char sep;
        std::optional<CellKind> expected;
    };
    const Case cases[] = {
        {{"1", "2", "3"}, {"1", "2", "3"}, '.', std::nullopt},
        {{"a", "2", "3"}, {"1", "2", "b"}, '.', CellKind::Y},  // the later point is met first
        {{"1", "2", "a"}, {"1", "2", "b"}, '.', CellKind::X},  // x before y within a point
        {{"1", ""}, {"1", "2"}, '.', CellKind::X},             // the empty text is not a number
        {{"1", "2"}, {" 7 ", "1E400"}, '.', std::nullopt},     // out of range still counts as a number
        {{"0,5", "1"}, {"1", "2"}, ',', std::nullopt},
        {{"0,5", "1"}, {"1", "2"}, '.', CellKind::X},
        {{"0.5", "1"}, {"1", "2"}, ',', CellKind::X},
    };
    for (const Case& c : cases) EXPECT_EQ(FindInvalidCell(c.xs, c.ys, c.sep), c.expected) << c.xs[0] << " " << c.sep;
    // The point that holds the text the message names.
    EXPECT_EQ(FindInvalidCellAt({"1", "a", "3", "4"}, {"1", "2", "3", "4"}, '.'), (InvalidCell{CellKind::X, 1}));
    EXPECT_EQ(FindInvalidCellAt({"1", "a", "3", "4"}, {"1", "2", "", "4"}, '.'), (InvalidCell{CellKind::Y, 2}));
    EXPECT_EQ(FindInvalidCellAt({"1", "2"}, {"1", "2"}, '.'), std::nullopt);
}

// With two points, only degree 1 is allowed (1 to N - 1); unequal lengths are refused the same
// way.
TEST(RunFit, RefusesADegreeOutsideOneToNMinusOne) {
    EXPECT_THROW(RunFit({"0", "1"}, {"0", "1"}, 2, '.'), std::invalid_argument);
    EXPECT_THROW(RunFit({"0", "1"}, {"0", "1"}, 0, '.'), std::invalid_argument);
    EXPECT_THROW(RunFit({"0", "1"}, {"0"}, 1, '.'), std::invalid_argument);
}

// The pivot of column p is searched in ALL rows; a winner above row p means
// no exchange, even when a row below holds more than row p.
TEST(EliminateForward, ExchangesOnlyWithAWinnerBelowThePivotRow) {
    using Matrix = std::vector<std::vector<double>>;
    struct Case {
        const char* name;
        Matrix in, out;
    };
    // By these cases, a row r below the pivot becomes row r times (pivot / its own entry in column
    // p), minus the pivot row. In case one at p = 1, row 2 is {0,4,1,2} times 2/4 minus {0,2,1,2},
    // giving {0,0,-0.5,-1}. A row with 0 in column p, like row 2 at p = 0, is left as it is.
    const Case cases[] = {
        {"winner above: at p = 1 row 0 (10) beats row 2 (4), which beats row 1 (2)",
         {{1, 10, 0, 1}, {1, 12, 1, 3}, {0, 4, 1, 2}},
         {{1, 10, 0, 1}, {0, 2, 1, 2}, {0, 0, -0.5, -1}}},
        {"winner below: at p = 0 row 1 (2) beats row 0 (1) and is exchanged",
         {{1, 1, 1}, {2, 1, 4}},
         {{2, 1, 4}, {0, 1, -2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine and the reference must produce the same matrix on each case.
        for (auto eliminate : {&dopas::fit::EliminateForward, &reference::EliminateForward}) {
            Matrix work = c.in;
            std::vector<double*> rows;
            for (auto& row : work) rows.push_back(row.data());
            eliminate(rows.data(), static_cast<int>(work.size()) - 1);
            EXPECT_EQ(work, c.out);
        }
    }
}

TEST(EliminateForward, OverflowThrows) {
    std::vector<double> row0 = {1, 1, 0}, row1 = {1e-300, 0, 1e10};  // 1e10 / 1e-300 overflows
    double* rows[] = {row0.data(), row1.data()};
    EXPECT_THROW(dopas::fit::EliminateForward(rows, 1), EOverflow);
}

}  // namespace
