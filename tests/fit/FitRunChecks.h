#pragma once
// Comparing what the computation produced (FitRun): chart points with
// their doubles bit for bit (so -0 differs from 0), and the number of
// outputs a run made (lines and points of every series).

#include <bit>
#include <cstdint>

#include "fit/Fit.h"

namespace dopas::fit {

inline bool operator==(const ChartPoint& a, const ChartPoint& b) {
    return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x) &&
           std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y) && a.label == b.label &&
           a.colour == b.colour;
}

// Every line and chart point a run made.
inline std::size_t OutputCount(const FitRun& run) {
    std::size_t count = run.lines.size();
    for (const auto& series : run.series) count += series.size();
    return count;
}

}  // namespace dopas::fit
