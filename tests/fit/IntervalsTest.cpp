// Intervals, tests, bands and the inverse of a fit against R's lm, confint,
// predict, vcov, AIC, BIC and its t and F distributions
// (IntervalsFixture.h, made by tests/fixtures/independent/intervals.R), and
// the cases where they do not exist.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "fit/AccurateFit.h"
#include "fit/Intervals.h"
#include "IntervalsFixture.h"

namespace {

using namespace dopas::fit;

void ExpectRelative(double value, double expected, double tolerance, const std::string& what) {
    EXPECT_NEAR(value, expected, tolerance * std::fabs(expected)) << what;
}

TEST(Distributions, AgreeWithR) {
    for (const auto& q : fixture::kQuantiles)
        ExpectRelative(StudentQuantile(q.level, q.dof), q.t, 1e-13,
                       "t level " + std::to_string(q.level) + " dof " + std::to_string(q.dof));
    for (const auto& p : fixture::kStudentP)
        ExpectRelative(StudentPValue(p.t, p.dof), p.p, 1e-11, "p of t " + std::to_string(p.t) + " dof " + std::to_string(p.dof));
    for (const auto& p : fixture::kFisherP)
        ExpectRelative(FisherPValue(p.f, p.d1, p.d2), p.p, 1e-11, "p of F " + std::to_string(p.f));
    EXPECT_EQ(StudentPValue(-INFINITY, 3), 0.0);
    EXPECT_EQ(FisherPValue(INFINITY, 2, 3), 0.0);
    for (double level : {0.0, 1.0, -0.5, 1.5, std::nan("")}) {
        EXPECT_FALSE(IsConfidenceLevel(level));
        EXPECT_THROW(StudentQuantile(level, 5), std::invalid_argument);
    }
}

// Set A (degree 2 over x = 1..12): every figure of the window and of
// dopas-fit --intervals against R, at each level.
TEST(Inference, AgreesWithRsLinearModel) {
    const AccurateFit fit = FitAccurately({{fixture::kAX, fixture::kAY}, fixture::kADegree});
    ASSERT_EQ(fit.status, AccurateFitStatus::Ok);
    const long long n = static_cast<long long>(fixture::kAX.size());
    const struct {
        double level;
        const std::vector<double>& lower;
        const std::vector<double>& upper;
    } levels[] = {{0.90, fixture::kALower90, fixture::kAUpper90},
                  {0.95, fixture::kALower95, fixture::kAUpper95},
                  {0.99, fixture::kALower99, fixture::kAUpper99}};
    for (const auto& level : levels) {
        const FitInference inference = Infer(fit, level.level);
        ASSERT_EQ(inference.coefficients.size(), 3u);
        EXPECT_FALSE(inference.noIntervals);
        // N, the parameters and the degrees of freedom come with the fit.
        EXPECT_EQ(inference.pointCount, n);
        EXPECT_EQ(fit.parameters, 3);
        EXPECT_EQ(inference.degreesOfFreedom, 9);
        for (std::size_t k = 0; k < 3; ++k) {
            const CoefficientInference& c = inference.coefficients[k];
            const std::string what = "level " + std::to_string(level.level) + " k " + std::to_string(k);
            ExpectRelative(c.estimate, fixture::kACoefficients[k], 1e-12, what);
            ASSERT_TRUE(c.interval && c.t && c.p) << what;
            ExpectRelative(c.interval->lower, level.lower[k], 1e-11, what + " lower");
            ExpectRelative(c.interval->upper, level.upper[k], 1e-11, what + " upper");
            ExpectRelative(*c.t, fixture::kAT[k], 1e-11, what + " t");
            ExpectRelative(*c.p, fixture::kAP[k], 1e-9, what + " p");
        }
        ExpectRelative(*inference.adjustedRSquared, fixture::kAAdjustedRSquared, 1e-13, "adjusted R2");
        ExpectRelative(*inference.f, fixture::kAF, 1e-11, "F");
        ExpectRelative(*inference.pF, fixture::kAPF, 1e-9, "p(F)");
        ExpectRelative(*inference.aic, fixture::kAAic, 1e-12, "AIC");
        ExpectRelative(*inference.bic, fixture::kABic, 1e-12, "BIC");
    }

    // The covariance matrix: R's vcov, and its diagonal the squared standard errors.
    const std::vector<double> covariance = fit.Covariance();
    ASSERT_EQ(covariance.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i)
        ExpectRelative(covariance[i], fixture::kACovariance[i], 1e-11, "covariance " + std::to_string(i));
    for (std::size_t k = 0; k < 3; ++k)
        ExpectRelative(covariance[k * 4], fit.standardErrors[k] * fit.standardErrors[k], 1e-14, "diagonal");
}

// The mean with its confidence and prediction intervals, and the bands'
// half-widths, inside and outside the data's range; set B lies at x near
// 2000, where nothing may come from the coefficients in powers of x.
TEST(Inference, PredictionAndBandsAgreeWithR) {
    struct Set {
        const char* name;
        const std::vector<double>& x;
        const std::vector<double>& y;
        int degree;
        const std::vector<double>& at;
        const std::vector<double>& mean;
        const std::vector<double>* bounds[3][4];  // per level: confidence lower, upper, prediction lower, upper
    };
    using namespace fixture;
    const Set sets[] = {
        {"A", kAX, kAY, kADegree, kAAt, kAMean,
         {{&kAConfidenceLower90, &kAConfidenceUpper90, &kAPredictionLower90, &kAPredictionUpper90},
          {&kAConfidenceLower95, &kAConfidenceUpper95, &kAPredictionLower95, &kAPredictionUpper95},
          {&kAConfidenceLower99, &kAConfidenceUpper99, &kAPredictionLower99, &kAPredictionUpper99}}},
        {"B", kBX, kBY, kBDegree, kBAt, kBMean,
         {{&kBConfidenceLower90, &kBConfidenceUpper90, &kBPredictionLower90, &kBPredictionUpper90},
          {&kBConfidenceLower95, &kBConfidenceUpper95, &kBPredictionLower95, &kBPredictionUpper95},
          {&kBConfidenceLower99, &kBConfidenceUpper99, &kBPredictionLower99, &kBPredictionUpper99}}},
    };
    const double levels[] = {0.90, 0.95, 0.99};
    for (const Set& set : sets) {
        const AccurateFit fit = FitAccurately({{set.x, set.y}, set.degree});
        for (int l = 0; l < 3; ++l) {
            const IntervalBands bands(fit, levels[l]);
            ASSERT_TRUE(bands.Exist());
            for (std::size_t i = 0; i < set.at.size(); ++i) {
                const std::string what = std::string(set.name) + " level " + std::to_string(levels[l]) + " x " +
                                         std::to_string(set.at[i]);
                const Prediction p = Predict(fit, levels[l], set.at[i]);
                ExpectRelative(p.value, set.mean[i], 1e-12, what + " P");
                ASSERT_TRUE(p.confidence && p.prediction);
                const double* expected[] = {&(*set.bounds[l][0])[i], &(*set.bounds[l][1])[i], &(*set.bounds[l][2])[i],
                                            &(*set.bounds[l][3])[i]};
                const double got[] = {p.confidence->lower, p.confidence->upper, p.prediction->lower,
                                      p.prediction->upper};
                for (int b = 0; b < 4; ++b) ExpectRelative(got[b], *expected[b], 1e-11, what + " bound " + std::to_string(b));
                const HalfWidths widths = bands.At(set.at[i]);
                const HalfWidths once = BandHalfWidths(fit, levels[l], set.at[i]);
                EXPECT_EQ(once.confidence, widths.confidence);
                EXPECT_EQ(once.prediction, widths.prediction);
                EXPECT_NEAR(widths.confidence, (*expected[1] - *expected[0]) / 2, 1e-10 * std::fabs(set.mean[i]));
                EXPECT_NEAR(widths.prediction, (*expected[3] - *expected[2]) / 2, 1e-10 * std::fabs(set.mean[i]));
            }
        }
        if (set.name == std::string("B")) {
            const FitInference inference = Infer(fit, 0.95);
            ExpectRelative(*inference.f, kBF, 1e-10, "B F");
            ExpectRelative(*inference.aic, kBAic, 1e-12, "B AIC");
            ExpectRelative(*inference.bic, kBBic, 1e-12, "B BIC");
            ExpectRelative(*inference.adjustedRSquared, kBAdjustedRSquared, 1e-13, "B adjusted R2");
        }
    }
}

// The inverse: every solution in the data's range, ascending, with the
// stretch of x whose prediction interval holds y; none outside the range.
TEST(Inverse, AgreesWithR) {
    const auto check = [](const char* name, const std::vector<double>& x, const std::vector<double>& y, int degree,
                          const auto& cases) {
        const AccurateFit fit = FitAccurately({{x, y}, degree});
        const double width = x.back() - x.front();
        for (const auto& c : cases) {
            const std::string what = std::string(name) + " y " + std::to_string(c.y);
            const std::vector<InverseSolution> solutions = Inverse(fit, 0.95, c.y);
            ASSERT_EQ(solutions.size(), c.x.size()) << what;
            for (std::size_t i = 0; i < solutions.size(); ++i) {
                EXPECT_NEAR(solutions[i].x, c.x[i], 1e-12 * width) << what;
                ASSERT_TRUE(solutions[i].lower && solutions[i].upper) << what;
                EXPECT_NEAR(*solutions[i].lower, c.lower[i], 1e-9 * width) << what;
                EXPECT_NEAR(*solutions[i].upper, c.upper[i], 1e-9 * width) << what;
            }
        }
    };
    check("A", fixture::kAX, fixture::kAY, fixture::kADegree, fixture::kAInverse);
    check("B", fixture::kBX, fixture::kBY, fixture::kBDegree, fixture::kBInverse);
    check("C", fixture::kCX, fixture::kCY, 2, fixture::kCInverse);

    // A band wider than the search (one range width beyond the data) leaves the end open.
    const AccurateFit loose = FitAccurately({{{0, 1, 2, 3}, {1, 2, 2, 4}}, 1});
    const std::vector<InverseSolution> open = Inverse(loose, 0.99, 2.0);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_NEAR(open[0].x, 1.1 / 0.9, 1e-15);
    EXPECT_FALSE(open[0].lower);
    EXPECT_FALSE(open[0].upper);
}

// The bands evaluate the basis in double: at degree 30 over 1000 points
// they stay within 1e-13 of the double-double leverage, inside the data's
// range and a little beyond it.
TEST(Inference, BandsInDoubleAgreeWithTheAccurateLeverage) {
    std::vector<double> x, y;
    for (int i = 0; i < 1000; ++i) {
        x.push_back(-1.0 + 2.0 * i / 999);
        y.push_back(std::sin(3 * x.back()) + 0.01 * std::cos(1000.0 * i));
    }
    const AccurateFit fit = FitAccurately({{x, y}, 30});
    for (int i = 0; i <= 100; ++i) {
        const double at = -1.05 + 2.1 * i / 100;
        EXPECT_NEAR(fit.LeverageInDouble(at), fit.Leverage(at), 1e-13 * fit.Leverage(at)) << at;
    }
}

// No degrees of freedom, constant y, no unique polynomial: the figures that
// do not exist are absent, with a reason for the intervals.
TEST(Inference, FiguresThatDoNotExist) {
    // N = m + 1: the line through two points.
    const AccurateFit exact = FitAccurately({{{1, 3}, {2, 7}}, 1});
    const FitInference none = Infer(exact, 0.95);
    ASSERT_TRUE(none.noIntervals);
    EXPECT_EQ(none.noIntervals, NoIntervals::NoDegreesOfFreedom);
    ASSERT_EQ(none.coefficients.size(), 2u);
    EXPECT_EQ(none.coefficients[0].estimate, 2.5);
    EXPECT_FALSE(none.coefficients[0].interval || none.coefficients[0].t || none.coefficients[0].p);
    EXPECT_FALSE(none.tQuantile || none.adjustedRSquared || none.f || none.pF);
    EXPECT_FALSE(none.aic) << "SSE = 0: the likelihood is unbounded";
    EXPECT_FALSE(IntervalBands(exact, 0.95).Exist());
    const Prediction p = Predict(exact, 0.95, 2);
    EXPECT_EQ(p.value, 4.5);
    EXPECT_FALSE(p.confidence || p.prediction);
    const std::vector<InverseSolution> at = Inverse(exact, 0.95, 4.5);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0].x, 2.0);
    EXPECT_FALSE(at[0].lower || at[0].upper);

    // Constant y: no R², adjusted R² or F; the intervals exist (all of zero width).
    const AccurateFit flat = FitAccurately({{{0, 1, 2, 3}, {5, 5, 5, 5}}, 1});
    const FitInference constant = Infer(flat, 0.95);
    EXPECT_FALSE(constant.adjustedRSquared || constant.f || constant.pF);
    EXPECT_FALSE(constant.noIntervals);

    // An exact fit of non-constant y with degrees of freedom left: F is infinite, p(F) = 0.
    const AccurateFit line = FitAccurately({{{0, 1, 2, 3}, {1, 3, 5, 7}}, 1});
    const FitInference perfect = Infer(line, 0.95);
    EXPECT_EQ(*perfect.f, INFINITY);
    EXPECT_EQ(*perfect.pF, 0.0);
    EXPECT_EQ(*perfect.coefficients[0].p, 0.0);

    // No unique polynomial.
    const AccurateFit deficient = FitAccurately({{{1, 1, 2, 2}, {1, 2, 3, 4}}, 2});
    const FitInference nothing = Infer(deficient, 0.95);
    ASSERT_TRUE(nothing.noIntervals);
    EXPECT_EQ(nothing.noIntervals, NoIntervals::NoUniquePolynomial);
    EXPECT_TRUE(nothing.coefficients.empty());
    EXPECT_FALSE(nothing.aic || nothing.bic);
    EXPECT_TRUE(Inverse(deficient, 0.95, 2).empty());
    EXPECT_THROW(Infer(line, 1.0), std::invalid_argument);
}

}  // namespace
