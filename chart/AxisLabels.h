#pragma once
// Text labels along an axis: a label is left out when it would overlap or
// touch the one drawn before it, going from left to right.

#include <vector>

namespace dopas {

struct LabelSpan {
    double centre;  // pixel position of the label's point on the axis
    double width;   // the label's drawn width in pixels
};

// Indices of the labels that are drawn, in the order given (ascending
// centre). A label is drawn when its left edge lies at least `gap` pixels
// right of the right edge of the last drawn label, so that kept labels
// never run together ("10001021" for "1000" and "1021"); give the width of
// a space.
std::vector<int> NonOverlappingLabels(const std::vector<LabelSpan>& labels, double gap = 0);

}  // namespace dopas
