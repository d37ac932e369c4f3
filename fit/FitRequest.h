#pragma once
// What a fit is asked for: the points and the degree of the polynomial. The
// one place that says how many coefficients the fit is free to choose and
// how many degrees of freedom the points leave it: every fit, interval,
// criterion, table row and window takes them from here (or from the
// AccurateFit made of the request, which carries them), so that an option
// of the fit (a weight per point, a curve through a known point) changes
// the request, the inner products (InnerProducts.h) and the window that
// sets it.
//
// Plain C++, no Qt.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "fit/Points.h"

namespace dopas::fit {

struct FitRequest {
    Points points;
    int degree = 0;  // m

    int PointCount() const { return static_cast<int>(points.Size()); }
    // The coefficients the fit chooses at degree m: one for each power
    // 0 .. m. For the nested fits (one per degree up to `degree`), each
    // degree's own.
    int FreeParametersAt(int m) const { return m + 1; }
    int FreeParameters() const { return FreeParametersAt(degree); }
    // N less the free parameters: what is left to estimate the scatter.
    long long DegreesOfFreedomAt(int m) const { return static_cast<long long>(PointCount()) - FreeParametersAt(m); }
    long long DegreesOfFreedom() const { return DegreesOfFreedomAt(degree); }

    // The same data to fit, bit for bit, whatever the degree: a table or
    // fit made for `other` holds for this request too.
    bool SameData(const FitRequest& other) const {
        const auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](double u, double v) {
                return std::bit_cast<std::uint64_t>(u) == std::bit_cast<std::uint64_t>(v);
            });
        };
        return same(points.x, other.points.x) && same(points.y, other.points.y);
    }
};

// Thrown by a fit given up because its stop token was requested: a check
// or table whose result nobody will look at any more.
struct FitCancelled {};

}  // namespace dopas::fit
