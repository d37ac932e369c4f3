#pragma once
// The inner product over the points that the accurate fit and the nested
// fits are made of: <u, v> = sum over i of u_i v_i, taken over the points
// in their order. The basis is orthonormal in it, the fit's coordinates are
// products of the basis with y, and the sums of squares (SSE, SST) are
// products of a vector with itself; the total weight of the points (N)
// gives the constant polynomial of the basis and the mean of y. Made from
// the request, so that a weight per point changes this class and nothing
// that uses it. Internal to the fit library.

#include <vector>

#include "fit/DoubleDouble.h"
#include "fit/FitRequest.h"

namespace dopas::fit {

class InnerProduct {
public:
    explicit InnerProduct(const FitRequest& request) : n_(request.PointCount()) {}

    int PointCount() const { return n_; }

    // The points' total weight: N.
    dd::DD TotalWeight() const { return dd::FromDouble(n_); }

    // <a, b> in double-double.
    dd::DD operator()(const dd::DD* a, const dd::DD* b) const {
        dd::DD sum;
        for (int i = 0; i < n_; ++i) sum = sum + a[i] * b[i];
        return sum;
    }

    // <q, y> for data y given as doubles.
    dd::DD WithData(const dd::DD* q, const std::vector<double>& y) const {
        dd::DD sum;
        for (int i = 0; i < n_; ++i) sum = sum + q[i] * y[i];
        return sum;
    }

    // <a, b> of the hi parts in plain double, four sums apart for speed:
    // only the orthogonality check uses it.
    double InDouble(const double* a, const double* b) const {
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        int i = 0;
        for (; i + 4 <= n_; i += 4) {
            s0 += a[i] * b[i];
            s1 += a[i + 1] * b[i + 1];
            s2 += a[i + 2] * b[i + 2];
            s3 += a[i + 3] * b[i + 3];
        }
        for (; i < n_; ++i) s0 += a[i] * b[i];
        return (s0 + s1) + (s2 + s3);
    }

    // The sum of squares of y about their mean, in double-double.
    dd::DD SquaresAboutMean(const std::vector<double>& y) const {
        dd::DD sum;
        for (int i = 0; i < n_; ++i) sum = sum + dd::FromDouble(y[i]);
        const dd::DD mean = sum / TotalWeight();
        dd::DD squares;
        for (int i = 0; i < n_; ++i) {
            const dd::DD deviation = dd::FromDouble(y[i]) - mean;
            squares = squares + deviation * deviation;
        }
        return squares;
    }

private:
    int n_;
};

}  // namespace dopas::fit
