#include "fit/PlotData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using dopas::fit::ChartSeries;
using dopas::fit::PlotData;
using dopas::fit::Series;

std::vector<std::string> Labels(const ChartSeries& series) {
    std::vector<std::string> labels;
    for (const auto& p : series.Points()) labels.push_back(p.label);
    return labels;
}

TEST(PlotDataTest, SeriesKeepAscendingXWithEqualXInTheOrderAdded) {
    ChartSeries series;
    int changes = 0;
    series.SetOnChange([&] { ++changes; });
    series.AddXY(2, 0, "a", 0);
    series.AddXY(1, 0, "b", 0);
    series.AddXY(2, 0, "c", 0);
    series.AddXY(1.5, 0, "d", 0);
    series.AddXY(1, 0, "e", 0);
    EXPECT_EQ(Labels(series), (std::vector<std::string>{"b", "e", "d", "a", "c"}));
    EXPECT_EQ(changes, 5);
    series.Clear();
    EXPECT_EQ(series.Count(), 0);
    EXPECT_EQ(changes, 6);
}

TEST(PlotDataTest, EachSeriesOfTheFitHasItsOwnStoreAndClearEmptiesAllThree) {
    PlotData plot;
    plot.Of(Series::Points).AddXY(1, 2, "1", dopas::fit::kRed);
    plot.Of(Series::Curve).AddXY(3, 4, "", dopas::fit::kGreen);
    plot.Of(Series::Deviations).AddXY(5, 6, "", dopas::fit::kNoOwnColour);
    EXPECT_EQ(plot.points.XValue(0), 1);
    EXPECT_EQ(plot.curve.XValue(0), 3);
    EXPECT_EQ(plot.deviations.XValue(0), 5);
    std::vector<std::string> order;
    plot.points.SetOnChange([&] { order.push_back("points"); });
    plot.curve.SetOnChange([&] { order.push_back("curve"); });
    plot.deviations.SetOnChange([&] { order.push_back("deviations"); });
    plot.Clear();
    EXPECT_EQ(plot.points.Count() + plot.curve.Count() + plot.deviations.Count(), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"points", "curve", "deviations"}));
}

// A computation's value goes into the plot data at once: each series gets
// its points in the same order AddXY gives them, with one change each.
TEST(PlotDataTest, AComputationsRunFillsEachSeriesWithOneChange) {
    const dopas::fit::FitRun run = dopas::fit::RunFit({"2", "0", "1"}, {"1", "3", "2"}, 1, '.');
    ASSERT_EQ(run.outcome, dopas::fit::FitOutcome::Success);
    PlotData plot;
    int changes = 0;
    for (ChartSeries* series : {&plot.points, &plot.curve, &plot.deviations}) series->SetOnChange([&] { ++changes; });
    plot.Add(run);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(Labels(plot.points), (std::vector<std::string>{"0", "1", "2"}));
    ChartSeries oneByOne;
    for (const auto& p : run.Of(Series::Deviations)) oneByOne.AddXY(p.x, p.y, p.label, p.colour);
    ASSERT_EQ(plot.deviations.Count(), oneByOne.Count());
    for (int i = 0; i < oneByOne.Count(); ++i) EXPECT_EQ(plot.deviations.XValue(i), oneByOne.XValue(i));
    EXPECT_EQ(plot.curve.Count(), static_cast<int>(run.Of(Series::Curve).size()));
    plot.Add(dopas::fit::FitRun{});  // nothing drawn: no change
    EXPECT_EQ(changes, 3);
}

}  // namespace
