#include "chart/HitTest.h"

#include <algorithm>
#include <cstdlib>

namespace dopas {

namespace {

// True when `c` lies on the segment a-b: within the segment's extent along
// its main direction and less than one pixel from the line across it.
bool OnSegment(QPoint a, QPoint b, QPoint c) {
    const int dx = b.x() - a.x();
    const int dy = b.y() - a.y();
    if (std::abs(dx) >= std::abs(dy)) {
        if (c.x() < std::min(a.x(), b.x()) || c.x() > std::max(a.x(), b.x())) return false;
        if (dx == 0) return c.y() == a.y();  // both ends on one pixel
        const double lineY = a.y() + static_cast<double>(dy) * (c.x() - a.x()) / dx;
        return std::abs(lineY - c.y()) < 1.0;
    }
    if (c.y() < std::min(a.y(), b.y()) || c.y() > std::max(a.y(), b.y())) return false;
    const double lineX = a.x() + static_cast<double>(dx) * (c.y() - a.y()) / dy;
    return std::abs(lineX - c.x()) < 1.0;
}

}  // namespace

int PointUnderCursor(const std::vector<QPoint>& pixels, int first, int last, QPoint cursor) {
    for (int i = std::max(first, 0); i <= last && i < static_cast<int>(pixels.size()); ++i) {
        const QPoint p = pixels[static_cast<std::size_t>(i)];
        if (std::abs(p.x() - cursor.x()) < kPointerSize && std::abs(p.y() - cursor.y()) < kPointerSize)
            return i;
    }
    return -1;
}

int LinePointUnderCursor(const std::vector<QPoint>& pixels, int first, int last, QPoint cursor) {
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(pixels.size()) - 1);
    // A point's own pixel comes before the segment that ends there, so the
    // right end of a segment reads as its own point, not the left one.
    for (int i = first; i <= last; ++i) {
        const QPoint p = pixels[static_cast<std::size_t>(i)];
        if (p == cursor) return i;
        if (i > first && OnSegment(pixels[static_cast<std::size_t>(i - 1)], p, cursor)) return i - 1;
    }
    return -1;
}

}  // namespace dopas
