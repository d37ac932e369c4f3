#pragma once
// The plot data of a fit: the measured points, the fitted curve and the
// deviations, each a series of points with x, y, a text label and a colour,
// kept in ascending x (a point whose x equals others' goes after them).
// The main window fills them from each computation's FitRun; the chart
// window draws them and redraws when they change.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fit/AccurateFit.h"
#include "fit/Fit.h"

namespace dopas::fit {

class ChartSeries {
public:
    void Clear();
    void AddXY(double x, double y, const std::string& label, std::uint32_t colour);
    // Each point as AddXY adds it, with one call of the change handler.
    void Add(const std::vector<ChartPoint>& points);

    int Count() const { return static_cast<int>(points_.size()); }
    const ChartPoint& Point(int i) const { return points_[static_cast<std::size_t>(i)]; }
    double XValue(int i) const { return Point(i).x; }
    double YValue(int i) const { return Point(i).y; }
    const std::vector<ChartPoint>& Points() const { return points_; }

    // Called after every change, so a shown chart can redraw.
    void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

private:
    void Insert(const ChartPoint& point);

    std::vector<ChartPoint> points_;
    std::function<void()> onChange_;
};

// The accurate fit of the report's points, once the report has been
// checked against it: the chart draws its confidence and prediction bands
// from it and, when the report is unreliable, its curve beside the report's.
class AccurateOverlay {
public:
    void Set(std::shared_ptr<const AccurateFit> fit, bool reportUnreliable);
    void Clear() { Set(nullptr, false); }
    const AccurateFit* Fit() const { return fit_.get(); }
    bool ReportUnreliable() const { return reportUnreliable_; }
    void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

private:
    std::shared_ptr<const AccurateFit> fit_;
    bool reportUnreliable_ = false;
    std::function<void()> onChange_;
};

struct PlotData {
    ChartSeries points;      // the measured points
    ChartSeries curve;       // the fitted polynomial, sampled
    ChartSeries deviations;  // P(x) - y at each point
    AccurateOverlay accurate;

    ChartSeries& Of(Series series);
    // Empties the three series, in the order points, curve, deviations, and
    // forgets the accurate fit.
    void Clear();
    // Adds what a computation drew to each series: the points, the
    // deviations and the curve (up to where an error stopped it).
    void Add(const FitRun& run);
};

}  // namespace dopas::fit
