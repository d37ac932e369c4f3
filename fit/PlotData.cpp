/*
 * Keeps each chart series in ascending x as points arrive, and tells the chart about each change
 * through that series' own handler. PlotData uses Of to route a FitRun's three series to its
 * members, and clears them together with the accurate overlay.
 */
#include "fit/PlotData.h"

#include <algorithm>

namespace dopas::fit {

void ChartSeries::Clear() {
    points_.clear();
    if (onChange_) onChange_();
}

// Insert calls no change handler: AddXY calls it once per point and Add calls it once per batch,
// after all the inserts.
void ChartSeries::Insert(const ChartPoint& point) {
    // The computation makes points mostly in ascending x, so the common case
    // appends; otherwise insert after every point with the same or smaller x.
    auto at = points_.end();
    if (!points_.empty() && points_.back().x > point.x)
        at = std::upper_bound(points_.begin(), points_.end(), point.x,
                              [](double value, const ChartPoint& p) { return value < p.x; });
    points_.insert(at, point);
}

void ChartSeries::AddXY(double x, double y, const std::string& label, std::uint32_t colour) {
    Insert(ChartPoint{x, y, label, colour});
    if (onChange_) onChange_();
}

void ChartSeries::Add(const std::vector<ChartPoint>& points) {
    if (points.empty()) return;
    // Reserving the whole batch up front means the vector is reallocated at most once.
    points_.reserve(points_.size() + points.size());
    for (const ChartPoint& point : points) Insert(point);
    if (onChange_) onChange_();
}

ChartSeries& PlotData::Of(Series series) {
    switch (series) {
        case Series::Points: return points;
        case Series::Curve: return curve;
        case Series::Deviations: break;
    }
    // Deviations, and any value outside the listed cases, fall through to the deviations series.
    return deviations;
}

void PlotData::Add(const FitRun& run) {
    for (const Series series : {Series::Points, Series::Deviations, Series::Curve}) Of(series).Add(run.Of(series));
}

void PlotData::Clear() {
    points.Clear();
    curve.Clear();
    deviations.Clear();
    accurate.Clear();
}

void AccurateOverlay::Set(std::shared_ptr<const AccurateFit> fit, bool reportUnreliable) {
    // Clearing an overlay that holds no fit returns early, so no needless redraw is signalled.
    if (!fit && !fit_) return;
    fit_ = std::move(fit);
    // Unreliable can be reported only while a fit is held.
    reportUnreliable_ = fit_ && reportUnreliable;
    if (onChange_) onChange_();
}

}  // namespace dopas::fit
