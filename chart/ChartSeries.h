#pragma once
// A chart series: points with x, y, a text label and a colour, kept in
// ascending x (a point whose x equals others' goes after them).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dopas {

struct ChartPoint {
    double x;
    double y;
    std::string label;     // UTF-8
    std::uint32_t colour;  // 0x00BBGGRR, or fit::kNoOwnColour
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

}  // namespace dopas
