// The table of candidate degrees against R, the leave-one-out RMSE against
// explicit refits, the rule of the suggestion and the bad inputs.
//
// The expected rows come from R 4.2's lm, each degree fitted on its own,
// with explicit leave-one-out refits and anova between degree m - 1 and m:
//   Rscript tests/fixtures/independent/degree_table.R
// (the script holds the data below; each row is m, SSE, s, R^2, R^2 adj,
// AICc, BIC, RMSE LOO, p(top) as it prints them).

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fit/AccurateFit.h"
#include "fit/DegreeTable.h"

using namespace dopas::fit;

namespace {

struct Expected {
    int m;
    double sse, s, rSquared, adjusted, aicc, bic, loo, p;
};

struct RCase {
    const char* what;
    Points points;
    std::vector<Expected> rows;
    int suggested;
    SuggestionReason reason;
    int smallestLoo;
};

Points MakePoints(const std::vector<double>& x, const std::vector<double>& y) { return Points{x, y}; }

std::vector<double> Range(double from, double step, int count) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i) values.push_back(from + step * i);
    return values;
}

std::vector<RCase> RCases() {
    return {
        {"noisy cubic",
         MakePoints(Range(0, 0.5, 20), {2.31, 0.926, 1.04, 1.099, 0.13, -0.329, 0.37, 0.804, 0.11, 0.736, 0.7, 1.149,
                                        0.44, 1.271, 0.67, 0.804, -0.09, 0.196, -1.23, -1.841}),
         {
             {1, 9.9331232894736825, 0.74285946365953903, 0.35147453313307953, 0.31544534052936168, 50.260395042400781, 51.747591863062752, 0.80424573279638523, 0.0058715339789772308},
             {2, 9.2524574643996349, 0.73774128513199921, 0.39591464618939226, 0.32484578103520312, 52.007346285109968, 53.323608712659265, 0.88180541936567414, 0.27898832577501886},
             {3, 2.2569526943492173, 0.37557894429377436, 0.85264541100073921, 0.82501642556337784, 27.408920904610945, 28.101867986666615, 0.41364485297576664, 2.78255257663711e-06},
             {4, 2.2552998796995376, 0.38775420734442395, 0.85275332191265385, 0.81348754108936161, 31.57009328781956, 31.082948467605043, 0.44349421947059747, 0.91788645075889475},
             {5, 2.2538711939840983, 0.4012365880254351, 0.85284659963040788, 0.80029181378412495, 36.42921455961212, 34.066007141156717, 0.51213904393709764, 0.92628234363216999},
             {6, 2.2535355039887888, 0.41635187632844228, 0.85286851655468099, 0.78496167804145678, 42.183811309359882, 37.058760406882719, 0.67717714551896524, 0.96556864029851197},
             {7, 2.2417918930256104, 0.43222215478324055, 0.85363524727578954, 0.76825580818666683, 48.988405823492336, 39.949996285478257, 1.1393829799471953, 0.80626988498850793},
             {8, 2.0122430645669134, 0.42770455654330036, 0.86862230188153366, 0.77307488506810362, 55.272341349145243, 40.785219640240712, 1.1976742486575802, 0.28649261092761596},
         },
         3, SuggestionReason::SmallestAicc, 3},
        {"repeated x",
         MakePoints({-1, -1, -1, 0, 0, 0, 2, 2, 2, 3, 3, 3}, {1.2, 0.8, 1.1, 0.1, -0.2, 0.3, 2.9, 3.4, 3.1, 7.8, 8.4, 8.1}),
         {
             {1, 27.184666666666672, 1.6487773247672552, 0.76552140536499813, 0.74207354590149799, 52.867482065761756, 51.322202015125754, 1.8153575160232605, 0.00019457668436759578},
             {2, 0.78133333333333488, 0.29464353855941755, 0.99326068830683412, 0.99176306348613064, 14.988889710301756, 11.214230595168043, 0.33830266943245491, 3.0286961507055756e-08},
             {3, 0.52000000000000102, 0.25495097567963948, 0.99551479255915587, 0.99383283976883929, 16.388527390576193, 8.8130606395161966, 0.3122498999199203, 0.07987983170319353},
         },
         2, SuggestionReason::SmallestAicc, 3},
        {"within two",
         MakePoints(Range(1, 1, 15), {2.41, 2.41, 1.76, 1.63, 1.95, 2.71, 2.54, 3.02, 3.33, 2.12, 1.02, 1.26, 1.53, 0.24, -0.87}),
         {
             {1, 10.402602499999999, 0.89453909490177808, 0.3748345829507157, 0.32674493548538619, 45.260061389830803, 45.202393811319254, 0.97348828420670785, 0.015265624800633402},
             {2, 4.6649273626373633, 0.62349334149327285, 0.71965176404963993, 0.6729270580579132, 37.048486931626698, 35.88068773603554, 0.72755065390094364, 0.0023447394718401605},
             {3, 3.3017187930043805, 0.54786517858820805, 0.80157653758200953, 0.74746104783164857, 36.530717334933854, 33.404301673778242, 0.59607208049224103, 0.056469872659703463},
             {4, 2.7361961521622518, 0.52308662305226772, 0.83556276339549063, 0.76978786875368688, 39.545933333090623, 33.294234539703879, 0.71701233999801695, 0.18108142703436148},
             {5, 2.5728929922167616, 0.53467466662933982, 0.84537679676769606, 0.75947501719419386, 46.122867135289681, 35.079218543005148, 1.1508655078132766, 0.46908703870747015},
             {6, 1.3531319393506382, 0.41126815147641788, 0.91868080192559032, 0.85769140336978311, 46.483730888367475, 28.148132497185159, 1.0693018422726823, 0.027692417755281695},
         },
         2, SuggestionReason::WithinTwo, 3},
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
        const AccurateFit fit = FitAccurately(others, degree);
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
        const DegreeTable table = BuildDegreeTable(c.points, std::min(highest + 2, HighestMaxDegree(static_cast<int>(c.points.Size()))));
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
    const std::string agreeing = SuggestionText(BuildDegreeTable(cases[0].points, 8), ',');
    EXPECT_EQ(agreeing, "Proponowany stopień 3 ma najmniejsze AICc (27,41); najmniejszy błąd kroswalidacji (RMSE LOO) "
                        "też wypada przy tym stopniu.");
    const std::string withinTwo = SuggestionText(BuildDegreeTable(cases[2].points, 6), '.');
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
        const DegreeTable table = BuildDegreeTable(points, HighestMaxDegree(n));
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
        const DegreeTable table = BuildDegreeTable(points, HighestMaxDegree(n));
        for (const DegreeRow& row : table.rows) {
            SCOPED_TRACE(row.degree);
            const AccurateFit fit = FitAccurately(points, row.degree);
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
    const DegreeTable bunched = BuildDegreeTable(sets[1], 3);
    EXPECT_EQ(bunched.Row(3).missing, DegreeMissing::NotResolved);
    EXPECT_EQ(RowRemark(bunched, bunched.Row(3)), "punkty leżą zbyt blisko siebie, by wyznaczyć ten stopień");
    const DegreeTable repeated = BuildDegreeTable(sets[2], 5);
    EXPECT_EQ(RowRemark(repeated, repeated.Row(4)), "za mało różnych x (4) na 5 współczynników");
}

TEST(DegreeTable, BadInput) {
    // Two and three points: the rows that exist, no AICc anywhere, so the lowest degree.
    const DegreeTable two = BuildDegreeTable(MakePoints({1, 2}, {3, 5}), 1);
    ASSERT_EQ(two.rows.size(), 1u);
    EXPECT_EQ(two.Row(1).sse, 0.0);
    EXPECT_EQ(two.Row(1).rSquared, 1.0);
    EXPECT_FALSE(two.Row(1).s || two.Row(1).adjustedRSquared || two.Row(1).aicc || two.Row(1).bic ||
                 two.Row(1).looRmse || two.Row(1).topP);
    EXPECT_EQ(RowRemark(two, two.Row(1)), "wielomian przechodzi przez wszystkie punkty (N − m − 1 = 0)");
    EXPECT_EQ(two.suggested, 1);
    EXPECT_EQ(two.reason, SuggestionReason::NoAicc);

    const DegreeTable three = BuildDegreeTable(MakePoints({1, 2, 4}, {3, 5, 4}), 2);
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
    const DegreeTable constant = BuildDegreeTable(MakePoints({1, 2, 3, 4, 5, 6}, {7, 7, 7, 7, 7, 7}), 4);
    EXPECT_TRUE(constant.constantY);
    for (const DegreeRow& row : constant.rows) {
        EXPECT_FALSE(row.rSquared || row.adjustedRSquared || row.aicc || row.topP);
        EXPECT_EQ(row.sse, 0.0);
    }
    EXPECT_EQ(constant.suggested, 1);
    EXPECT_EQ(constant.reason, SuggestionReason::ConstantY);
    EXPECT_NE(SuggestionText(constant, '.').find("wszystkie y są równe"), std::string::npos);

    // Points exactly on a parabola: SSE 0 from degree 2 on, which is suggested.
    const DegreeTable parabola = BuildDegreeTable(MakePoints({-2, -1, 0, 1, 2, 3, 4}, {9, 4, 1, 0, 1, 4, 9}), 5);
    EXPECT_GT(*parabola.Row(1).sse, 0.0);
    for (int m = 2; m <= 5; ++m) EXPECT_EQ(parabola.Row(m).sse, 0.0);
    EXPECT_EQ(parabola.suggested, 2);
    EXPECT_EQ(parabola.reason, SuggestionReason::ExactFit);

    // A point alone at its x has leverage 1 at degree 3 (four distinct x):
    // without it the others fix no cubic, so no leave-one-out RMSE.
    const Points lone = MakePoints({0, 0, 0, 1, 1, 1, 2, 2, 2, 5}, {1, 1.2, 0.9, 2, 2.2, 1.9, 5, 5.3, 4.8, 9});
    EXPECT_EQ(FitAccurately(MakePoints({0, 0, 0, 1, 1, 1, 2, 2, 2}, {1, 1.2, 0.9, 2, 2.2, 1.9, 5, 5.3, 4.8}), 3).status,
              AccurateFitStatus::RankDeficient);
    const DegreeTable loneTable = BuildDegreeTable(lone, 4);
    EXPECT_TRUE(loneTable.Row(2).looRmse.has_value());
    EXPECT_TRUE(RowRemark(loneTable, loneTable.Row(2)).empty());
    EXPECT_TRUE(loneTable.Row(3).sse && loneTable.Row(3).aicc);
    EXPECT_FALSE(loneTable.Row(3).looRmse.has_value());
    EXPECT_EQ(RowRemark(loneTable, loneTable.Row(3)), "RMSE LOO nie istnieje (dźwignia punktu równa 1)");

    // All x equal: no degree is fixed, nothing is suggested.
    const DegreeTable oneX = BuildDegreeTable(MakePoints({2, 2, 2, 2}, {1, 2, 3, 4}), 2);
    EXPECT_EQ(oneX.Row(1).missing, DegreeMissing::TooFewDistinctX);
    EXPECT_FALSE(oneX.suggested.has_value());
    EXPECT_NE(SuggestionText(oneX, '.').find("Brak propozycji"), std::string::npos);

    const Points four = MakePoints({1, 2, 3, 4}, {1, 3, 2, 5});
    EXPECT_THROW(BuildDegreeTable(four, 0), std::invalid_argument);
    EXPECT_THROW(BuildDegreeTable(four, 4), std::invalid_argument);
    EXPECT_THROW(BuildDegreeTable(MakePoints({1, 2}, {1, NAN}), 1), std::invalid_argument);
    EXPECT_THROW(BuildDegreeTable(Points{{1, 2}, {1}}, 1), std::invalid_argument);
}

TEST(DegreeTable, Bounds) {
    EXPECT_EQ(DefaultMaxDegree(2), 1);
    EXPECT_EQ(DefaultMaxDegree(3), 1);
    EXPECT_EQ(DefaultMaxDegree(10), 8);
    EXPECT_EQ(DefaultMaxDegree(1000), 20);
    EXPECT_EQ(HighestMaxDegree(2), 1);
    EXPECT_EQ(HighestMaxDegree(1000), 999);
}
