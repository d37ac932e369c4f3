#pragma once
// Which series point lies under the mouse cursor, decided on pixel
// coordinates. The pixels are the points' positions as drawn, in series
// order (ascending x); only the points first..last (those inside the
// visible x range) are tested.

#include <QPoint>
#include <vector>

namespace dopas {

// Half the side of the square around a drawn point that counts as the point.
inline constexpr int kPointerSize = 4;

// Index of the first point whose pixel is less than kPointerSize away from
// the cursor both horizontally and vertically, or -1.
int PointUnderCursor(const std::vector<QPoint>& pixels, int first, int last, QPoint cursor);

// Index of the line point under the cursor, or -1: the cursor on a point's
// own pixel hits that point; the cursor on the segment between two
// consecutive points (less than one pixel away across the segment's main
// direction, within its extent) hits the segment's left point.
int LinePointUnderCursor(const std::vector<QPoint>& pixels, int first, int last, QPoint cursor);

}  // namespace dopas
