#include <gtest/gtest.h>

#include <stop_token>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ResidualsFixture.h"
#include "support/NistSet.h"
#include "fit/AccurateFit.h"
#include "fit/Fit.h"
#include "platform/NumberText.h"

// The NIST StRD polynomial sets (public data), one JSON file per set.

using namespace dopas;
using namespace dopas::fit;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Decimal text to the nearest double, whatever the locale.
double Number(const std::string& text) {
    double value = kNaN;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        throw std::runtime_error("not a number: " + text);
    return value;
}

std::string Text(double value) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::vector<double> Numbers(const std::vector<std::string>& texts) {
    std::vector<double> numbers;
    for (const std::string& text : texts) numbers.push_back(Number(text));
    return numbers;
}

struct NistSet {
    std::vector<std::string> xTexts, yTexts;
    std::vector<double> x, y;
    std::vector<double> certified;  // B0 (x^0) first
    int degree() const { return static_cast<int>(certified.size()) - 1; }
};

NistSet LoadNist(const std::string& name) {
    const NistTexts texts = LoadNistTexts(DOPAS_NIST_DIR, name);
    NistSet set;
    set.xTexts = texts.x;
    set.yTexts = texts.y;
    set.x = Numbers(set.xTexts);
    set.y = Numbers(set.yTexts);
    set.certified = Numbers(texts.certified);
    return set;
}

// Log relative error, capped at 15 (an exact value counts as 15).
double Lre(double estimate, double certified) {
    if (estimate == certified) return 15;
    return std::min(15.0, -std::log10(std::fabs(estimate - certified) / std::fabs(certified)));
}

double RelativeError(double value, double reference) { return std::fabs(value - reference) / std::fabs(reference); }

// The least-squares statistics of the decimal data computed exactly
// (rational arithmetic), to 15 digits: the residual standard deviation,
// R^2 and the standard deviations of the estimates that NIST certifies.
struct NistStatistics {
    const char* name;
    double residualSd;
    double rSquared;
    std::vector<double> standardErrors;  // B0 first
};

const std::vector<NistStatistics>& CertifiedStatistics() {
    static const std::vector<NistStatistics> table = {
        {"Norris", 8.84796396144373e-1, 9.99993745883712e-1, {2.32818234301152e-1, 4.29796848199937e-4}},
        {"Pontius",
         2.05177424076185e-4,
         9.99999900178537e-1,
         {1.07938612033077e-4, 1.57817399981659e-10, 4.86652849992036e-17}},
        {"Filip",
         3.34801051324544e-3,
         9.96727416185620e-1,
         {2.98084530995537e+2, 5.59779865474950e+2, 4.66477572127796e+2, 2.27204274477751e+2, 7.16478660875927e+1,
          1.52897178747400e+1, 2.23691159816033e+0, 2.21624321934227e-1, 1.42363763154724e-2, 5.35617408889821e-4,
          8.96632837373868e-6}},
        {"Wampler1", 0, 1, {0, 0, 0, 0, 0, 0}},
        {"Wampler2", 0, 1, {0, 0, 0, 0, 0, 0}},
        {"Wampler3",
         2.36014502379268e+3,
         9.99995559025820e-1,
         {2.15232624678170e+3, 2.36355173469681e+3, 7.79343524331583e+2, 1.01475507550350e+2, 5.64566512170752e+0,
          1.12324854679312e-1}},
        {"Wampler4",
         2.36014502379268e+5,
         9.57478440825662e-1,
         {2.15232624678170e+5, 2.36355173469681e+5, 7.79343524331583e+4, 1.01475507550350e+4, 5.64566512170752e+2,
          1.12324854679312e+1}},
        {"Wampler5",
         2.36014502379268e+7,
         2.24668921574940e-3,
         {2.15232624678170e+7, 2.36355173469681e+7, 7.79343524331583e+6, 1.01475507550350e+6, 5.64566512170752e+4,
          1.12324854679312e+3}},
    };
    return table;
}

void PrintTo(const NistStatistics& statistics, std::ostream* out) { *out << statistics.name; }

class NistFit : public testing::TestWithParam<NistStatistics> {};

INSTANTIATE_TEST_SUITE_P(StRD, NistFit, testing::ValuesIn(CertifiedStatistics()),
                         [](const testing::TestParamInfo<NistStatistics>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(NistFit, EveryCoefficientToThirteenDigits) {
    const NistSet set = LoadNist(GetParam().name);
    const int m = set.degree();
    const AccurateFit fit = FitAccurately({{set.x, set.y}, m});
    ASSERT_EQ(fit.status, AccurateFitStatus::Ok);
    ASSERT_EQ(fit.coefficients.size(), set.certified.size());

    double minimum = 15;
    std::string figures;
    for (int j = 0; j <= m; ++j) {
        const double lre = Lre(fit.coefficients[m - j], set.certified[j]);
        minimum = std::min(minimum, lre);
        figures += " B" + std::to_string(j) + ":" + std::to_string(lre);
    }
    EXPECT_GE(minimum, 13.0) << GetParam().name << " minimum LRE " << minimum << " (" << figures << ")";
}

TEST_P(NistFit, StatisticsAgreeWithTheExactFit) {
    const NistStatistics& reference = GetParam();
    const NistSet set = LoadNist(reference.name);
    const int m = set.degree();
    const AccurateFit fit = FitAccurately({{set.x, set.y}, m});
    ASSERT_EQ(fit.status, AccurateFitStatus::Ok);
    ASSERT_TRUE(fit.residualSd.has_value());
    ASSERT_TRUE(fit.rSquared.has_value());
    ASSERT_EQ(fit.standardErrors.size(), set.certified.size());

    // Reading the decimal data into doubles moves the exact results by a
    // few parts in 1e15, so twelve digits are asked for.
    double largestY = 0;
    for (double v : set.y) largestY = std::max(largestY, std::fabs(v));
    if (reference.residualSd == 0) {
        // Exact polynomial data: only the rounding of y to doubles is left.
        EXPECT_LE(*fit.residualSd, 1e-15 * largestY);
        EXPECT_NEAR(*fit.rSquared, 1.0, 1e-15);
        for (double se : fit.standardErrors) EXPECT_LE(se, 1e-15 * largestY);
    } else {
        EXPECT_LE(RelativeError(*fit.residualSd, reference.residualSd), 1e-12) << *fit.residualSd;
        EXPECT_LE(RelativeError(*fit.rSquared, reference.rSquared), 1e-12) << *fit.rSquared;
        for (int j = 0; j <= m; ++j)
            EXPECT_LE(RelativeError(fit.standardErrors[m - j], reference.standardErrors[j]), 1e-12)
                << "B" << j << " " << fit.standardErrors[m - j];
    }
    EXPECT_NEAR(fit.sse, *fit.residualSd * *fit.residualSd * (set.x.size() - m - 1), 1e-14 * fit.sse);

    // The certified coefficients as doubles lie a rounding away from the
    // least-squares minimum: their SSE, computed independently of the fit,
    // must match it (the excess is second order in the rounding).
    std::vector<double> certifiedHighestFirst(set.certified.rbegin(), set.certified.rend());
    const double certifiedSse = ResidualSumOfSquares(set.x, set.y, certifiedHighestFirst);
    const double roundingFloor = 1e-28 * largestY * largestY;  // exact data: both are about 0
    EXPECT_GE(certifiedSse, fit.sse * (1 - 1e-12) - roundingFloor);
    EXPECT_LE(certifiedSse, fit.sse * (1 + 1e-9) + roundingFloor);
}

// At the edge of the double range: y is scaled by a power of two for the
// work and back after, so every fit whose coefficients are doubles is
// reported, and figures beyond the range are infinite, not the rounding of
// the work scaled up.
TEST(AccurateFit, YAtTheEdgesOfTheDoubleRange) {
    constexpr double kA = 1.7e308;
    // y all 1.7e308: an exact fit, SSE and s 0.
    const AccurateFit flat = FitAccurately({{{0, 1, 2}, {kA, kA, kA}}, 1});
    ASSERT_EQ(flat.status, AccurateFitStatus::Ok);
    EXPECT_EQ(flat.coefficients, (std::vector<double>{0, kA}));
    EXPECT_EQ(flat.sse, 0.0);
    EXPECT_EQ(*flat.residualSd, 0.0);
    EXPECT_EQ(flat.standardErrors, (std::vector<double>{0, 0}));
    EXPECT_FALSE(flat.rSquared);
    EXPECT_EQ(flat.Value(1.5), kA);

    // Alternating ±1.7e308: slope -0.4 A and intercept 0.6 A are doubles;
    // SSE = 3.2 A², s and the intercept's SE lie beyond the range.
    const AccurateFit alternating = FitAccurately({{{0, 1, 2, 3}, {kA, -kA, kA, -kA}}, 1});
    ASSERT_EQ(alternating.status, AccurateFitStatus::Ok);
    ASSERT_EQ(alternating.coefficients.size(), 2u);
    EXPECT_NEAR(alternating.coefficients[0], -0.4 * kA, 1e-15 * kA);
    EXPECT_NEAR(alternating.coefficients[1], 0.6 * kA, 1e-15 * kA);
    EXPECT_NEAR(*alternating.rSquared, 0.2, 1e-15);
    EXPECT_EQ(alternating.sse, INFINITY);
    EXPECT_EQ(*alternating.residualSd, INFINITY);
    // SE(slope) = s / sqrt(5) = sqrt(1.6 / 5) A; SE(intercept) = s sqrt(0.7) > DBL_MAX.
    EXPECT_NEAR(alternating.standardErrors[0], std::sqrt(0.32) * kA, 1e-14 * kA);
    EXPECT_EQ(alternating.standardErrors[1], INFINITY);

    // Subnormal y: the intercept 2/3 of the smallest subnormal rounds to it.
    const double tiny = std::numeric_limits<double>::denorm_min();
    const AccurateFit subnormal = FitAccurately({{{0, 1, 2}, {tiny, 0, tiny}}, 1});
    ASSERT_EQ(subnormal.status, AccurateFitStatus::Ok);
    EXPECT_EQ(subnormal.coefficients, (std::vector<double>{0, tiny}));
    EXPECT_EQ(subnormal.Value(1), tiny);
}

TEST(AccurateFit, StraightLineStatisticsByHand) {
    // (0,1) (1,2) (2,2) (3,4): mean x 1.5, Sxx 5, Sxy 4.5, so y = 0.9 x + 0.9;
    // residuals 0.1, 0.2, -0.7, 0.4; SST about the mean 2.25 is 4.75.
    const std::vector<double> x{0, 1, 2, 3}, y{1, 2, 2, 4};
    const AccurateFit fit = FitAccurately({{x, y}, 1});
    ASSERT_EQ(fit.status, AccurateFitStatus::Ok);
    ASSERT_EQ(fit.coefficients.size(), 2u);
    EXPECT_NEAR(fit.coefficients[0], 0.9, 1e-16);
    EXPECT_NEAR(fit.coefficients[1], 0.9, 1e-16);
    EXPECT_NEAR(fit.sse, 0.7, 1e-16);
    ASSERT_TRUE(fit.rSquared.has_value());
    EXPECT_NEAR(*fit.rSquared, 1 - 0.7 / 4.75, 1e-16);
    ASSERT_TRUE(fit.residualSd.has_value());
    EXPECT_NEAR(*fit.residualSd, std::sqrt(0.35), 1e-16);
    // SE(slope) = s / sqrt(Sxx); SE(intercept) = s * sqrt(1/N + mean^2 / Sxx).
    ASSERT_EQ(fit.standardErrors.size(), 2u);
    EXPECT_NEAR(fit.standardErrors[0], std::sqrt(0.35 / 5), 1e-16);
    EXPECT_NEAR(fit.standardErrors[1], std::sqrt(0.35 * (0.25 + 2.25 / 5)), 1e-16);
    // V'V = [[4, 6], [6, 14]] has eigenvalues 9 +- sqrt(61).
    const double condition = std::sqrt((9 + std::sqrt(61.0)) / (9 - std::sqrt(61.0)));
    EXPECT_NEAR(fit.condition, condition, 1e-5 * condition);
}

TEST(AccurateFit, ConstantYAndExactFitLeaveStatisticsOut) {
    // All y equal: SST = 0, so R^2 is absent; the fit is exact (up to the
    // rounding of 32 digits).
    const AccurateFit flat = FitAccurately({{{0, 1, 2, 3}, {5, 5, 5, 5}}, 1});
    ASSERT_EQ(flat.status, AccurateFitStatus::Ok);
    ASSERT_EQ(flat.coefficients.size(), 2u);
    EXPECT_NEAR(flat.coefficients[0], 0, 1e-30);
    EXPECT_EQ(flat.coefficients[1], 5);
    EXPECT_LT(flat.sse, 1e-60);
    EXPECT_FALSE(flat.rSquared.has_value());
    ASSERT_TRUE(flat.residualSd.has_value());
    EXPECT_LT(*flat.residualSd, 1e-30);
    ASSERT_EQ(flat.standardErrors.size(), 2u);
    EXPECT_LT(std::max(flat.standardErrors[0], flat.standardErrors[1]), 1e-30);

    // N = m + 1: no degrees of freedom, so no s and no standard errors.
    const AccurateFit line = FitAccurately({{{0, 1}, {1, 3}}, 1});
    ASSERT_EQ(line.status, AccurateFitStatus::Ok);
    EXPECT_EQ(line.coefficients, (std::vector<double>{2, 1}));
    EXPECT_LT(line.sse, 1e-60);
    ASSERT_TRUE(line.rSquared.has_value());
    EXPECT_EQ(*line.rSquared, 1);
    EXPECT_FALSE(line.residualSd.has_value());
    EXPECT_TRUE(line.standardErrors.empty());
}

TEST(AccurateFit, RankDeficiencyIsReported) {
    const double next = std::nextafter(1.0, 2.0);
    const double afterNext = std::nextafter(next, 2.0);
    struct Case {
        const char* what;
        std::vector<double> x;
        int degree;
    } cases[] = {
        {"two distinct x for three unknowns", {1, 1, 2, 2}, 2},
        {"all x equal", {3, 3, 3}, 1},
        {"degree N", {1, 2, 3}, 3},
        // Three x one ulp apart: a cubic through them is beyond 32 digits.
        {"numerically, x a unit in the last place apart", {1, next, afterNext, 5}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> y;
        for (std::size_t i = 0; i < c.x.size(); ++i) y.push_back(static_cast<double>(i * i % 5));
        const AccurateFit fit = FitAccurately({{c.x, y}, c.degree});
        EXPECT_EQ(fit.status, AccurateFitStatus::RankDeficient);
        EXPECT_TRUE(fit.coefficients.empty());
        EXPECT_TRUE(fit.standardErrors.empty());
        EXPECT_TRUE(std::isinf(fit.condition));
        EXPECT_FALSE(JudgeReport(c.x, y, std::vector<double>(c.degree + 1, 1.0), fit).reliable);
    }

    // One ulp apart still supports a parabola through three points.
    const AccurateFit parabola = FitAccurately({{{1, next, 5}, {1, 4, 2}}, 2});
    EXPECT_EQ(parabola.status, AccurateFitStatus::Ok);
    EXPECT_LT(parabola.sse, 1e-20);
}

TEST(AccurateFit, CoefficientsBeyondTheDoubleRange) {
    // x^2 overflows; the fit itself (SSE) is still there.
    const AccurateFit fit = FitAccurately({{{1e200, 2e200, 3e200, 4e200}, {1, 3, 2, 5}}, 2});
    EXPECT_EQ(fit.status, AccurateFitStatus::OutOfRange);
    EXPECT_TRUE(fit.coefficients.empty());
    EXPECT_TRUE(fit.standardErrors.empty());
    EXPECT_TRUE(std::isfinite(fit.sse));
    EXPECT_GT(fit.sse, 0);
}

TEST(AccurateFit, RejectsMalformedInput) {
    EXPECT_THROW(FitAccurately({{{1, 2}, {1}}, 1}), std::invalid_argument);
    EXPECT_THROW(FitAccurately({{{}, {}}, 1}), std::invalid_argument);
    EXPECT_THROW(FitAccurately({{{1, 2}, {1, 2}}, -1}), std::invalid_argument);
    EXPECT_THROW(FitAccurately({{{1, kNaN}, {1, 2}}, 1}), std::invalid_argument);
    EXPECT_THROW(FitAccurately({{{1, 2}, {1, std::numeric_limits<double>::infinity()}}, 1}), std::invalid_argument);
    EXPECT_THROW(ResidualSumOfSquares({1, 2}, {1}, {1.0}), std::invalid_argument);
    EXPECT_THROW(ResidualSumOfSquares({1, 2}, {1, 2}, {}), std::invalid_argument);
    const AccurateFit fit = FitAccurately({{{0, 1, 2}, {1, 2, 4}}, 1});
    EXPECT_THROW(JudgeReport({0, 1, 2}, {1, 2, 4}, {1, 2, 3}, fit), std::invalid_argument);
}

TEST(AccurateFit, EvaluationSurvivesCancellation) {
    // (x - 1)^3 expanded, at x = 1 + 2^-20: the terms cancel to 2^-60,
    // which plain double Horner loses entirely.
    const std::vector<double> cube{1, -3, 3, -1};
    const double x = 1 + std::ldexp(1.0, -20);
    EXPECT_EQ(EvaluateAccurately(cube, x), std::ldexp(1.0, -60));
    EXPECT_EQ(ResidualSumOfSquares({x, 1.0}, {0, 0}, cube), std::ldexp(1.0, -120));
    EXPECT_EQ(EvaluateAccurately({}, 3.0), 0);
    // y = x against (0,1) (1,2) (2,2) (3,4): residuals 1, 1, 0, 1.
    EXPECT_EQ(ResidualSumOfSquares({0, 1, 2, 3}, {1, 2, 2, 4}, {1, 0}), 3);
}

TEST(AccurateFit, HighDegreesStayLeastSquares) {
    // 1000 evenly spread points: the recurrence of the orthonormal
    // polynomials starts to lose orthogonality near degree 300 (and is
    // re-orthogonalised), and the points stop supporting the degree near
    // 330. Up to there every fit must be the least-squares one: the SSE can
    // only fall as the degree rises, and R^2 only rise.
    const int n = 1000;
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = -1.0 + 2.0 * i / (n - 1);
        y[i] = std::sin(7 * x[i]) + 0.01 * std::cos(1000.0 * i);
    }
    double previousSse = std::numeric_limits<double>::infinity();
    double previousRSquared = 0;
    for (int degree : {20, 200, 310, 320}) {
        SCOPED_TRACE(degree);
        const AccurateFit fit = FitAccurately({{x, y}, degree});
        ASSERT_EQ(fit.status, AccurateFitStatus::Ok);
        EXPECT_LT(fit.sse, previousSse);
        ASSERT_TRUE(fit.rSquared.has_value());
        EXPECT_GT(*fit.rSquared, previousRSquared);
        EXPECT_EQ(fit.standardErrors.size(), static_cast<std::size_t>(degree) + 1);
        previousSse = fit.sse;
        previousRSquared = *fit.rSquared;
    }
    EXPECT_EQ(FitAccurately({{x, y}, 400}).status, AccurateFitStatus::RankDeficient);
}

// --- The judgement of a reported polynomial --------------------------------

// Runs the program's own computation and returns the points it read and the
// coefficients of its report (highest power first).
struct ProgramFit {
    std::vector<double> x, y, coefficients;
};

ProgramFit RunProgramFit(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts, int degree) {
    const FitRun run = RunFit(xTexts, yTexts, degree, '.');
    ProgramFit result;
    if (run.outcome != FitOutcome::Success) return result;
    for (const ChartPoint& point : run.Of(Series::Points)) {
        result.x.push_back(point.x);
        result.y.push_back(point.y);
    }
    for (const std::string& line : run.lines) {
        // "(c) * x^k"
        if (line.empty() || line.front() != '(') continue;
        result.coefficients.push_back(StrToFloat(line.substr(1, line.find(')') - 1), '.'));
    }
    return result;
}

std::vector<std::string> Texts(const std::vector<double>& values) {
    std::vector<std::string> texts;
    for (double v : values) texts.push_back(Text(v));
    return texts;
}

// A deterministic stand-in for measurement noise.
double Noise(int i) { return std::sin(12.9898 * i + 78.233) * 0.5; }

struct JudgementCase {
    const char* what;
    std::vector<std::string> x, y;
    int degree;
    bool reliable;
};

std::vector<JudgementCase> JudgementCases() {
    std::vector<JudgementCase> cases;
    cases.push_back({"two points, a line", {"0", "1"}, {"1", "3"}, 1, true});
    cases.push_back({"four points, a line", {"0", "1", "2", "3"}, {"1", "2", "2", "4"}, 1, true});

    // Well-conditioned fits of modest degree (x spread around 0).
    struct Random {
        int n, degree;
        double from, to;
    };
    for (const Random r : {Random{30, 3, -1, 1}, Random{50, 4, 0, 2}, Random{100, 2, -5, 5}, Random{40, 5, -1, 1}}) {
        std::vector<double> x, y;
        for (int i = 0; i < r.n; ++i) {
            const double u = 0.5 + Noise(i);  // in [0, 1]
            x.push_back(r.from + (r.to - r.from) * u);
            y.push_back(std::exp(0.3 * x.back()) + 0.1 * Noise(i + 1000));
        }
        cases.push_back({"well conditioned", Texts(x), Texts(y), r.degree, true});
    }

    // Calendar years, a cubic plus noise: the normal equations in powers of
    // x lose every digit.
    std::vector<double> years, values;
    for (int i = 0; i <= 20; ++i) {
        const double u = i - 10;
        years.push_back(2000 + i);
        values.push_back(0.01 * u * u * u - 0.5 * u + 3 + 0.1 * Noise(i));
    }
    cases.push_back({"calendar years, degree 3", Texts(years), Texts(values), 3, false});

    const NistSet filip = LoadNist("Filip");
    cases.push_back({"NIST Filip, degree 10", filip.xTexts, filip.yTexts, 10, false});
    return cases;
}

TEST(JudgeReport, ProgramFitsJudged) {
    for (const JudgementCase& c : JudgementCases()) {
        SCOPED_TRACE(c.what);
        const ProgramFit program = RunProgramFit(c.x, c.y, c.degree);
        ASSERT_EQ(program.coefficients.size(), static_cast<std::size_t>(c.degree) + 1) << "no report";
        const AccurateFit accurate = FitAccurately({{program.x, program.y}, c.degree});
        ASSERT_EQ(accurate.status, AccurateFitStatus::Ok);
        if (c.reliable) {
            EXPECT_LT(accurate.condition, 1e4) << "not a well-conditioned case";
        }

        const Reliability verdict = JudgeReport(program.x, program.y, program.coefficients, accurate);
        EXPECT_EQ(verdict.reliable, c.reliable)
            << "reported SSE " << verdict.reportedSse << " against " << verdict.referenceSse << " (floor "
            << verdict.sseFloor << "), largest coefficient difference " << verdict.largestDifference << " at "
            << verdict.largestDifferenceIndex << ", condition " << accurate.condition;
        EXPECT_EQ(verdict.reliable, !verdict.sseExceeded && !verdict.coefficientsDiffer);
    }
}

TEST(JudgeReport, EachTestOnItsOwn) {
    // Data off the line y = 0.9 x + 0.9 (SSE 0.7).
    const std::vector<double> x{0, 1, 2, 3}, y{1, 2, 2, 4};
    const AccurateFit fit = FitAccurately({{x, y}, 1});
    struct Case {
        const char* what;
        std::vector<double> reported;
        bool sseExceeded, coefficientsDiffer;
    } cases[] = {
        {"the accurate coefficients", {0.9, 0.9}, false, false},
        {"a billionth off in the slope", {0.9 * (1 + 1e-9), 0.9}, false, false},
        // A slope wrong in the fifth digit barely moves the SSE (second order).
        {"the slope wrong in the fifth digit", {0.9 * (1 + 1e-5), 0.9}, false, true},
        {"a line far off the points", {0.5, 1.5}, true, true},
        {"an infinite coefficient", {std::numeric_limits<double>::infinity(), 0.9}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reliability verdict = JudgeReport(x, y, c.reported, fit);
        EXPECT_EQ(verdict.sseExceeded, c.sseExceeded) << verdict.reportedSse << " against " << verdict.referenceSse;
        EXPECT_EQ(verdict.coefficientsDiffer, c.coefficientsDiffer) << verdict.largestDifference;
        EXPECT_EQ(verdict.reliable, !c.sseExceeded && !c.coefficientsDiffer);
    }

    // A coefficient about zero in both does not count: y = 2 x exactly.
    const std::vector<double> lineX{0, 1, 2, 3}, lineY{0, 2, 4, 6};
    const AccurateFit line = FitAccurately({{lineX, lineY}, 1});
    const Reliability nearZero = JudgeReport(lineX, lineY, {2, 3e-15}, line);
    EXPECT_TRUE(nearZero.reliable) << nearZero.largestDifference;
    EXPECT_FALSE(JudgeReport(lineX, lineY, {2, 1e-3}, line).reliable);

    // Exact-fit data (minimum SSE 0): a report an ulp off every coefficient
    // is within the floor; one off in the sixth digit is not.
    const NistSet wampler1 = LoadNist("Wampler1");
    const AccurateFit exact = FitAccurately({{wampler1.x, wampler1.y}, 5});
    std::vector<double> ulpOff, digitOff;
    for (double c : exact.coefficients) {
        ulpOff.push_back(std::nextafter(c, 2.0));
        digitOff.push_back(c * (1 + 1e-5));
    }
    const Reliability ulp = JudgeReport(wampler1.x, wampler1.y, ulpOff, exact);
    EXPECT_TRUE(ulp.reliable) << ulp.reportedSse << " floor " << ulp.sseFloor;
    EXPECT_GT(ulp.reportedSse, ulp.referenceSse);
    EXPECT_FALSE(JudgeReport(wampler1.x, wampler1.y, digitOff, exact).reliable);
}

// Subnormal y: the program's own report, and one a unit of the subnormal
// range off, are sound; a report of normal size is not.
TEST(JudgeReport, SubnormalDataIsJudgedAtTheFormatsResolution) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    const ProgramFit program = RunProgramFit({"0", "1", "2"}, {"4.9E-324", "0", "4.9E-324"}, 1);
    ASSERT_EQ(program.coefficients.size(), 2u);
    const AccurateFit accurate = FitAccurately({{program.x, program.y}, 1});
    ASSERT_EQ(accurate.status, AccurateFitStatus::Ok);
    EXPECT_TRUE(JudgeReport(program.x, program.y, program.coefficients, accurate).reliable);
    EXPECT_TRUE(JudgeReport(program.x, program.y, {0, 0}, accurate).reliable);
    EXPECT_TRUE(JudgeReport(program.x, program.y, {tiny, 2 * tiny}, accurate).reliable);
    EXPECT_FALSE(JudgeReport(program.x, program.y, {0, 1e-300}, accurate).reliable);
}

}  // namespace

// ---------------------------------------------------------------------------
// The fit at any x: value, residuals and variance from the basis.

// Residuals against values computed independently (ResidualsFixture.h):
// exact rational arithmetic for the small cases (an interpolation has
// residuals 0; the cubic through five points misses by c (1, -4, 6, -4, 1)
// with c the fourth difference of y over 70), and 60-digit arithmetic for
// degree 60 (tests/fixtures/independent/degree60_residuals.py, run with
// mpmath). The coefficients rounded to double miss these by 1e-2, 2 and 1e25.
TEST(FitModel, ResidualsComeFromTheBasis) {
    const AccurateFit years = FitAccurately({{Numbers(fixture::kYearsX), Numbers(fixture::kYearsY)}, 5});
    ASSERT_EQ(years.status, AccurateFitStatus::Ok);
    EXPECT_EQ(years.Residuals(), std::vector<double>(6, 0.0));

    const AccurateFit million = FitAccurately({{Numbers(fixture::kMillionX), Numbers(fixture::kMillionY)}, 3});
    const std::vector<double>& exact = fixture::kMillionResiduals;  // y - P(x)
    ASSERT_EQ(million.Residuals().size(), exact.size());
    for (std::size_t i = 0; i < exact.size(); ++i) EXPECT_NEAR(million.Residuals()[i], exact[i], 1e-15) << i;

    const fixture::Degree60Set points = fixture::Degree60Points();
    const AccurateFit sixty = FitAccurately({{points.x, points.y}, 60});
    ASSERT_EQ(sixty.Residuals().size(), 1000u);
    double largest = 0, smallest = 0;
    for (std::size_t i = 0; i < 1000; ++i) {
        const double d = 0.0 - sixty.Residuals()[i];
        if (i == 0) largest = smallest = d;
        if (std::fabs(d) >= std::fabs(largest)) largest = d;
        if (std::fabs(d) <= std::fabs(smallest)) smallest = d;
    }
    EXPECT_NEAR(largest, fixture::kDegree60Largest, 1e-16);
    EXPECT_NEAR(smallest, fixture::kDegree60Smallest, 1e-18);
    EXPECT_NEAR(sixty.sse, fixture::kDegree60Sse, 1e-16);
}

TEST(FitModel, ValueAndVarianceAtAnyX) {
    // Straight line through (0, 1) (1, 3) (2, 2) (3, 5) (4, 4), by hand:
    // mean x 2, Sxx 10, Sxy 8, slope 0.8, intercept 3 - 1.6 = 1.4, SSE 3.6,
    // s^2 = 1.2; Var P(x) = s^2 (1 / 5 + (x - 2)^2 / 10).
    const Points points{{0, 1, 2, 3, 4}, {1, 3, 2, 5, 4}};
    const AccurateFit line = FitAccurately({points, 1});
    ASSERT_TRUE(line.HasModel());
    for (double x : {-3.0, 0.0, 1.5, 4.0, 10.0}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(line.Value(x), 0.8 * x + 1.4, 1e-15 * (1 + std::fabs(x)));
        const double leverage = 1.0 / 5 + (x - 2) * (x - 2) / 10;
        EXPECT_NEAR(line.Leverage(x), leverage, 1e-15 * leverage);
        EXPECT_NEAR(line.Variance(x), 1.2 * leverage, 1e-14 * leverage);
    }
    // At the data points the value and the residual add up to y.
    for (std::size_t i = 0; i < points.Size(); ++i)
        EXPECT_NEAR(line.Value(points.x[i]) + line.Residuals()[i], points.y[i], 1e-15);

    // Far from 0 the value keeps every digit the coefficients cannot
    // (exact values by rational arithmetic: P = 6/5 at 1e6 + 2, 71/80 at
    // 1e6 + 2.5).
    const AccurateFit million = FitAccurately({{Numbers(fixture::kMillionX), Numbers(fixture::kMillionY)}, 3});
    EXPECT_NEAR(million.Value(1e6 + 2), 1.2, 1e-15);
    EXPECT_NEAR(million.Value(1e6 + 2.5), 0.8875, 1e-15);

    // An exact fit leaves no degrees of freedom: no variance.
    const AccurateFit exact = FitAccurately({{{0, 1}, {1, 3}}, 1});
    EXPECT_EQ(exact.Value(0.5), 2);
    EXPECT_TRUE(std::isnan(exact.Variance(0.5)));
}

TEST(FitModel, AbsentWhereThereIsNoUniqueFit) {
    // Five distinct x, four points each, at degree 5: no unique polynomial,
    // but the least sum of squares (the spread of y about its mean at each
    // x) exists.
    std::vector<double> x, y;
    for (int i = 0; i < 20; ++i) {
        x.push_back(i / 4);
        y.push_back(i % 4);  // 0 1 2 3 at every x: within-group SS 5 each
    }
    const AccurateFit fit = FitAccurately({{x, y}, 5});
    EXPECT_EQ(fit.status, AccurateFitStatus::RankDeficient);
    EXPECT_TRUE(fit.TooFewDistinctX());
    EXPECT_EQ(fit.distinctX, 5);
    EXPECT_FALSE(fit.HasModel());
    EXPECT_TRUE(std::isnan(fit.Value(1)));
    EXPECT_TRUE(fit.Residuals().empty());
    EXPECT_NEAR(fit.sse, 25, 1e-13);
    ASSERT_TRUE(fit.rSquared.has_value());
    EXPECT_NEAR(*fit.rSquared, 0, 1e-15);
    // Numerically deficient points have distinct x enough.
    const double next = std::nextafter(1.0, 2.0);
    EXPECT_FALSE(FitAccurately({{{1, next, std::nextafter(next, 2.0), 5}, {1, 2, 3, 4}}, 3}).TooFewDistinctX());
}

TEST(FitModel, StandardErrorsOfTinyCoefficientsAreNotLostToUnderflow) {
    // At x about 1e150 the x^2 coefficient's row of (V'V)^-1 squares to
    // about 1e-600: computed unscaled, SE(x^2) came out as 0.
    const AccurateFit fit = FitAccurately({{{1e150, 2e150, 3e150, 4e150}, {1, 3, 2, 5}}, 2});
    ASSERT_EQ(fit.status, AccurateFitStatus::Ok);
    ASSERT_EQ(fit.standardErrors.size(), 3u);
    // The same data at x = 1 .. 4 scaled back: SE(x^2) scales by 1e-300.
    const AccurateFit unit = FitAccurately({{{1, 2, 3, 4}, {1, 3, 2, 5}}, 2});
    EXPECT_NEAR(fit.standardErrors[0], unit.standardErrors[0] * 1e-300, 1e-12 * unit.standardErrors[0] * 1e-300);
    EXPECT_NEAR(fit.standardErrors[1], unit.standardErrors[1] * 1e-150, 1e-12 * unit.standardErrors[1] * 1e-150);
    EXPECT_NEAR(fit.standardErrors[2], unit.standardErrors[2], 1e-12 * unit.standardErrors[2]);
}

// A check whose report was replaced is given up at the next step of the
// basis; a stop not requested changes nothing.
TEST(FitModel, ACancelledFitStops) {
    Points points;
    for (int i = 0; i < 200; ++i) points.Add(i / 199.0, (i * 37 % 11) / 7.0);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(FitAccurately({points, 40}, stop.get_token()), FitCancelled);
    const AccurateFit fit = FitAccurately({points, 40}, std::stop_source().get_token());
    const AccurateFit plain = FitAccurately({points, 40});
    EXPECT_EQ(fit.coefficients, plain.coefficients);
    EXPECT_EQ(fit.sse, plain.sse);
}
