// The table of candidate degrees against R, the leave-one-out RMSE against
// explicit refits, the rule of the suggestion and the bad inputs.
//
// The expected rows come from R 4.2's lm, each degree fitted on its own,
// with explicit leave-one-out refits and anova between degree m - 1 and m:
//   Rscript tests/fixtures/independent/degree_table.R
// (the script's data and the rows it prints are in DegreeTableFixture.h).

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DegreeTableFixture.h"
#include "fit/AccurateFit.h"
#include "fit/DegreeTable.h"
#include "texts/DegreeTableText.h"

using namespace dopas::fit;
// The table's sentences are checked with the rows they describe.
using dopas::texts::RowRemark;
using dopas::texts::SuggestionText;

namespace {

using Expected = fixture::RDegreeRow;

struct RCase {
    const char* what;
    Points points;
    std::vector<Expected> rows;
    int suggested;
    SuggestionReason reason;
    int smallestLoo;
};

Points MakePoints(const std::vector<double>& x, const std::vector<double>& y) { return Points{x, y}; }

// Decimal text to the nearest double, whatever the locale.
double Number(const std::string& text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        throw std::runtime_error("not a number: " + text);
    return value;
}

std::vector<double> Numbers(const std::vector<std::string>& texts) {
    std::vector<double> numbers;
    for (const std::string& text : texts) numbers.push_back(Number(text));
    return numbers;
}

RCase Case(const fixture::RDegreeSet& set, int suggested, SuggestionReason reason, int smallestLoo) {
    return {set.what, MakePoints(Numbers(set.x), Numbers(set.y)), set.rows, suggested, reason, smallestLoo};
}

std::vector<RCase> RCases() {
    return {
        Case(fixture::kNoisyCubic, 3, SuggestionReason::SmallestAicc, 3),
        Case(fixture::kRepeatedX, 2, SuggestionReason::SmallestAicc, 3),
        Case(fixture::kWithinTwo, 2, SuggestionReason::WithinTwo, 3),
    };
}

void ExpectClose(const std::optional<double>& actual, double expected, const char* column) {
    SCOPED_TRACE(column);
    ASSERT_TRUE(actual.has_value());
    EXPECT_NEAR(*actual, expected, 1e-10 * std::fabs(expected));
}

// The leave-one-out RMSE by N refits of the accurate fit on N - 1 points.
double ExplicitLooRmse(const Points& points, int degree) {
    double sum = 0.0;
    for (std::size_t i = 0; i < points.Size(); ++i) {
        Points others;
        for (std::size_t j = 0; j < points.Size(); ++j)
            if (j != i) others.Add(points.x[j], points.y[j]);
        const AccurateFit fit = FitAccurately({others, degree});
        const double residual = points.y[i] - fit.Value(points.x[i]);
        sum += residual * residual;
    }
    return std::sqrt(sum / static_cast<double>(points.Size()));
}

}  // namespace

TEST(DegreeTable, EveryColumnAgreesWithR) {
    for (const RCase& c : RCases()) {
        SCOPED_TRACE(c.what);
        const int highest = c.rows.back().m;
        const int bound = std::min(highest + 2, HighestMaxDegree(static_cast<int>(c.points.Size())));
        const DegreeTable table = BuildDegreeTable({c.points, bound});
        for (const Expected& e : c.rows) {
            SCOPED_TRACE(e.m);
            const DegreeRow& row = table.Row(e.m);
            EXPECT_EQ(row.missing, DegreeMissing::None);
            ExpectClose(row.sse, e.sse, "SSE");
            ExpectClose(row.s, e.s, "s");
            ExpectClose(row.rSquared, e.rSquared, "R^2");
            ExpectClose(row.adjustedRSquared, e.adjusted, "R^2 adj");
            ExpectClose(row.aicc, e.aicc, "AICc");
            ExpectClose(row.bic, e.bic, "BIC");
            ExpectClose(row.looRmse, e.loo, "RMSE LOO");
            // R's anova takes the difference of the two sums of squares: a few digits fewer.
            ASSERT_TRUE(row.topP.has_value());
            EXPECT_NEAR(*row.topP, e.p, 1e-8 * e.p);
        }
        EXPECT_EQ(table.suggested, c.suggested);
        EXPECT_EQ(table.reason, c.reason);
        EXPECT_EQ(table.smallestLooDegree, c.smallestLoo);
    }
}

TEST(DegreeTable, SuggestionSaysWhyAndWhetherLeaveOneOutAgrees) {
    const std::vector<RCase> cases = RCases();
    const std::string agreeing = SuggestionText(BuildDegreeTable({cases[0].points, 8}), ',');
    EXPECT_EQ(agreeing, "Proponowany stopień 3 ma najmniejsze AICc (27,41); najmniejszy błąd kroswalidacji (RMSE LOO) "
                        "też wypada przy tym stopniu.");
    const std::string withinTwo = SuggestionText(BuildDegreeTable({cases[2].points, 6}), '.');
    EXPECT_EQ(withinTwo, "Proponowany stopień 2: najmniejsze AICc ma stopień 3, ale AICc stopnia 2 jest większe "
                         "najwyżej o 2, więc wystarcza prostszy wielomian; najmniejszy błąd kroswalidacji (RMSE LOO) "
                         "ma jednak stopień 3 (0.5961 wobec 0.7276).");
}

// PRESS from the leverages against N refits on N - 1 points, also where x
// lies far from 0 (x = 2000..2011) and where the degree nears N - 2.
TEST(DegreeTable, LeaveOneOutMatchesExplicitRefits) {
    std::vector<Points> sets = {RCases()[0].points, RCases()[1].points};
    Points far;
    for (int i = 0; i < 12; ++i) far.Add(2000.0 + i, std::sin(0.7 * i) + 0.01 * i * i);
    sets.push_back(far);
    for (const Points& points : sets) {
        const int n = static_cast<int>(points.Size());
        const DegreeTable table = BuildDegreeTable({points, HighestMaxDegree(n)});
        for (const DegreeRow& row : table.rows) {
            SCOPED_TRACE(row.degree);
            if (row.missing != DegreeMissing::None || row.degreesOfFreedom == 0) {
                EXPECT_FALSE(row.looRmse.has_value());
                continue;
            }
            ASSERT_TRUE(row.looRmse.has_value());
            const double explicitRmse = ExplicitLooRmse(points, row.degree);
            EXPECT_NEAR(*row.looRmse, explicitRmse, 1e-9 * explicitRmse);
        }
    }
}

// Every row is the accurate fit of its degree: the same SSE, and "-" exactly
// where that fit finds no unique polynomial (too few distinct x, or x too
// close together for the degree).
TEST(DegreeTable, RowsAreTheAccurateFitsOfTheirDegree) {
    const double next = std::nextafter(1.0, 2.0);
    const double afterNext = std::nextafter(next, 2.0);
    Points filipLike;  // x = 2000..2020: the normal equations lose every digit here
    for (int i = 0; i <= 20; ++i) filipLike.Add(2000.0 + i, 1.0 / (1.0 + 0.1 * i) + 1e-3 * std::cos(3.0 * i));
    const std::vector<Points> sets = {
        filipLike,
        MakePoints({1, next, afterNext, 5}, {1, 2, 0, 4}),
        RCases()[1].points,
    };
    for (const Points& points : sets) {
        const int n = static_cast<int>(points.Size());
        const DegreeTable table = BuildDegreeTable({points, HighestMaxDegree(n)});
        for (const DegreeRow& row : table.rows) {
            SCOPED_TRACE(row.degree);
            const AccurateFit fit = FitAccurately({points, row.degree});
            EXPECT_EQ(row.missing == DegreeMissing::None, fit.status != AccurateFitStatus::RankDeficient);
            if (row.missing != DegreeMissing::None) {
                EXPECT_FALSE(row.sse || row.s || row.rSquared || row.aicc || row.bic || row.looRmse || row.topP);
                EXPECT_NE(table.suggested, row.degree);
                EXPECT_FALSE(RowRemark(table, row).empty());
                EXPECT_EQ(row.missing == DegreeMissing::TooFewDistinctX, fit.TooFewDistinctX());
                continue;
            }
            // The table counts residuals below 2^-90 of max|y| as 0 (as the fit's Residuals() do).
            ASSERT_TRUE(row.sse.has_value());
            EXPECT_NEAR(*row.sse, fit.sse, 1e-12 * fit.sse + 1e-50);
        }
    }
    const DegreeTable bunched = BuildDegreeTable({sets[1], 3});
    EXPECT_EQ(bunched.Row(3).missing, DegreeMissing::NotResolved);
    EXPECT_EQ(RowRemark(bunched, bunched.Row(3)), "punkty leżą zbyt blisko siebie, by wyznaczyć ten stopień");
    const DegreeTable repeated = BuildDegreeTable({sets[2], 5});
    EXPECT_EQ(RowRemark(repeated, repeated.Row(4)), "za mało różnych x (4) na 5 współczynników");
}

TEST(DegreeTable, BadInput) {
    // Two and three points: the rows that exist, no AICc anywhere, so the lowest degree.
    const DegreeTable two = BuildDegreeTable({MakePoints({1, 2}, {3, 5}), 1});
    ASSERT_EQ(two.rows.size(), 1u);
    EXPECT_EQ(two.Row(1).sse, 0.0);
    EXPECT_EQ(two.Row(1).rSquared, 1.0);
    EXPECT_FALSE(two.Row(1).s || two.Row(1).adjustedRSquared || two.Row(1).aicc || two.Row(1).bic ||
                 two.Row(1).looRmse || two.Row(1).topP);
    EXPECT_EQ(RowRemark(two, two.Row(1)), "wielomian przechodzi przez wszystkie punkty (N − m − 1 = 0)");
    // The row's parameters and degrees of freedom are the request's.
    EXPECT_EQ(two.Row(1).parameters, 2);
    EXPECT_EQ(two.Row(1).degreesOfFreedom, 0);
    EXPECT_EQ(two.suggested, 1);
    EXPECT_EQ(two.reason, SuggestionReason::NoAicc);

    const DegreeTable three = BuildDegreeTable({MakePoints({1, 2, 4}, {3, 5, 4}), 2});
    EXPECT_TRUE(three.Row(1).s && three.Row(1).bic && three.Row(1).looRmse && three.Row(1).topP);
    EXPECT_FALSE(three.Row(1).aicc);  // N - k - 1 = -1
    EXPECT_EQ(RowRemark(three, three.Row(1)), "AICc nie istnieje (N − m − 3 ≤ 0)");
    EXPECT_FALSE(three.Row(2).s || three.Row(2).looRmse);
    EXPECT_EQ(three.suggested, 1);
    EXPECT_EQ(SuggestionText(three, '.'),
              "Proponowany stopień 1 (najniższy): przy 3 punktach AICc nie istnieje dla żadnego stopnia (potrzeba co "
              "najmniej 5 punktów), więc stopni nie da się nim porównać; najmniejszy błąd kroswalidacji (RMSE LOO) też "
              "wypada przy tym stopniu.");

    // Constant y: R^2 does not exist, every fit is exact; degree 1 with the reason.
    const DegreeTable constant = BuildDegreeTable({MakePoints({1, 2, 3, 4, 5, 6}, {7, 7, 7, 7, 7, 7}), 4});
    EXPECT_TRUE(constant.constantY);
    for (const DegreeRow& row : constant.rows) {
        EXPECT_FALSE(row.rSquared || row.adjustedRSquared || row.aicc || row.topP);
        EXPECT_EQ(row.sse, 0.0);
    }
    EXPECT_EQ(constant.suggested, 1);
    EXPECT_EQ(constant.reason, SuggestionReason::ConstantY);
    EXPECT_NE(SuggestionText(constant, '.').find("wszystkie y są równe"), std::string::npos);

    // Points exactly on a parabola: SSE 0 from degree 2 on, which is suggested.
    const DegreeTable parabola = BuildDegreeTable({MakePoints({-2, -1, 0, 1, 2, 3, 4}, {9, 4, 1, 0, 1, 4, 9}), 5});
    EXPECT_GT(*parabola.Row(1).sse, 0.0);
    for (int m = 2; m <= 5; ++m) EXPECT_EQ(parabola.Row(m).sse, 0.0);
    EXPECT_EQ(parabola.suggested, 2);
    EXPECT_EQ(parabola.reason, SuggestionReason::ExactFit);

    // A point alone at its x has leverage 1 at degree 3 (four distinct x):
    // without it the others fix no cubic, so no leave-one-out RMSE.
    const Points lone = MakePoints({0, 0, 0, 1, 1, 1, 2, 2, 2, 5}, {1, 1.2, 0.9, 2, 2.2, 1.9, 5, 5.3, 4.8, 9});
    const Points withoutIt = MakePoints({0, 0, 0, 1, 1, 1, 2, 2, 2}, {1, 1.2, 0.9, 2, 2.2, 1.9, 5, 5.3, 4.8});
    EXPECT_EQ(FitAccurately({withoutIt, 3}).status, AccurateFitStatus::RankDeficient);
    const DegreeTable loneTable = BuildDegreeTable({lone, 4});
    EXPECT_TRUE(loneTable.Row(2).looRmse.has_value());
    EXPECT_TRUE(RowRemark(loneTable, loneTable.Row(2)).empty());
    EXPECT_TRUE(loneTable.Row(3).sse && loneTable.Row(3).aicc);
    EXPECT_FALSE(loneTable.Row(3).looRmse.has_value());
    EXPECT_EQ(RowRemark(loneTable, loneTable.Row(3)), "RMSE LOO nie istnieje (dźwignia punktu równa 1)");

    // All x equal: no degree is fixed, nothing is suggested.
    const DegreeTable oneX = BuildDegreeTable({MakePoints({2, 2, 2, 2}, {1, 2, 3, 4}), 2});
    EXPECT_EQ(oneX.Row(1).missing, DegreeMissing::TooFewDistinctX);
    EXPECT_FALSE(oneX.suggested.has_value());
    EXPECT_NE(SuggestionText(oneX, '.').find("Brak propozycji"), std::string::npos);

    const Points four = MakePoints({1, 2, 3, 4}, {1, 3, 2, 5});
    EXPECT_THROW(BuildDegreeTable({four, 0}), std::invalid_argument);
    EXPECT_THROW(BuildDegreeTable({four, 4}), std::invalid_argument);
    EXPECT_THROW(BuildDegreeTable({MakePoints({1, 2}, {1, NAN}), 1}), std::invalid_argument);
    EXPECT_THROW(BuildDegreeTable({Points{{1, 2}, {1}}, 1}), std::invalid_argument);
}

TEST(DegreeTable, Bounds) {
    EXPECT_EQ(DefaultMaxDegree(2), 1);
    EXPECT_EQ(DefaultMaxDegree(3), 1);
    EXPECT_EQ(DefaultMaxDegree(10), 8);
    EXPECT_EQ(DefaultMaxDegree(1000), 20);
    EXPECT_EQ(HighestMaxDegree(2), 1);
    EXPECT_EQ(HighestMaxDegree(1000), 999);
}
