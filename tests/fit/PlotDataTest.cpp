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

}  // namespace
