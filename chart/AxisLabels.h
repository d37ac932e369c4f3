#pragma once
// Text labels along an axis: a label is left out when it would overlap the
// one drawn before it, going from left to right.

#include <vector>

namespace dopas {

struct LabelSpan {
    double centre;  // pixel position of the label's point on the axis
    double width;   // the label's drawn width in pixels
};

// Indices of the labels that are drawn, in the order given (ascending
// centre). A label is drawn when its left edge lies right of the right edge
// of the last drawn label; labels touching end to end do not overlap.
std::vector<int> NonOverlappingLabels(const std::vector<LabelSpan>& labels);

}  // namespace dopas
