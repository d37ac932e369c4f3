#pragma once
// The plot data of a fit: the measured points, the fitted curve and the
// deviations, each a series of points with x, y, a text label and a colour,
// kept in ascending x (a point whose x equals others' goes after them).
// The main window fills them as the computation runs; the chart window
// draws them and redraws when they change.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fit/Fit.h"

namespace dopas::fit {

struct ChartPoint {
    double x;
    double y;
    std::string label;     // UTF-8
    std::uint32_t colour;  // 0x00BBGGRR, or kNoOwnColour
};

class ChartSeries {
public:
    void Clear();
    void AddXY(double x, double y, const std::string& label, std::uint32_t colour);

    int Count() const { return static_cast<int>(points_.size()); }
    const ChartPoint& Point(int i) const { return points_[static_cast<std::size_t>(i)]; }
    double XValue(int i) const { return Point(i).x; }
    double YValue(int i) const { return Point(i).y; }
    const std::vector<ChartPoint>& Points() const { return points_; }

    // Called after every change, so a shown chart can redraw.
    void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

private:
    std::vector<ChartPoint> points_;
    std::function<void()> onChange_;
};

struct PlotData {
    ChartSeries points;      // the measured points
    ChartSeries curve;       // the fitted polynomial, sampled
    ChartSeries deviations;  // P(x) - y at each point

    ChartSeries& Of(Series series);
    // Empties the three series, in the order points, curve, deviations.
    void Clear();
};

}  // namespace dopas::fit
