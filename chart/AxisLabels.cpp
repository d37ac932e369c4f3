/*
 * Walks the labels once, left to right, and keeps a label only when its left edge clears the last
 * kept label's right edge by the gap.
 */
#include "chart/AxisLabels.h"

namespace dopas {

std::vector<int> NonOverlappingLabels(const std::vector<LabelSpan>& labels, double gap) {
    std::vector<int> drawn;
    double lastRight = 0;
    for (int i = 0; i < static_cast<int>(labels.size()); ++i) {
        const LabelSpan& label = labels[static_cast<std::size_t>(i)];
        const double left = label.centre - label.width / 2;
        // The first label is always kept, so the starting lastRight of 0 never decides anything.
        if (!drawn.empty() && left < lastRight + gap) continue;
        drawn.push_back(i);
        lastRight = label.centre + label.width / 2;
    }
    return drawn;
}

}  // namespace dopas
