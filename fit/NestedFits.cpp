#include "fit/NestedFits.h"

#include <cmath>

#include "fit/Basis.h"
#include "fit/InnerProducts.h"

namespace dopas::fit {

using namespace dd;

// The fits of every degree up to maxDegree from one run of the recurrence
// (see NestedFits.h): x scaled and y scaled as for FitAccurately, the basis
// built as far as the points fix it, then each degree's term taken out of
// the residuals in turn.
NestedFits FitNested(const FitRequest& request, std::stop_token stop) {
    const std::vector<double>& x = request.points.x;
    const std::vector<double>& y = request.points.y;
    const int maxDegree = request.degree;
    CheckFitInput(request.points, maxDegree);

    NestedFits fits;
    const int n = static_cast<int>(x.size());
    fits.pointCount = n;
    const XRange range = RangeOf(x);
    fits.distinctX = range.distinct;
    const int p = std::min(maxDegree, fits.distinctX - 1) + 1;
    const std::vector<DD> t = ScaleX(x, ScaleOver(range));
    fits.yExponent = YExponent(y);

    Basis basis;
    const InnerProduct inner(request);
    const int built = BuildBasis(t, p, inner, basis, stop);  // rows of the basis that hold a q
    fits.highestDegree = built - 1;

    const std::vector<double> ys = ScaleY(y, fits.yExponent);
    fits.sst = inner.SquaresAboutMean(ys).hi;
    std::vector<DD> r(n);
    for (int i = 0; i < n; ++i) r[i] = FromDouble(ys[i]);

    // A leverage within this of 1 is 1: the q agree with an orthonormal
    // basis to about 1e-30, or 1e-12 where re-orthogonalised.
    bool reorthogonalised = false;
    std::vector<DD> leverage(n);
    for (int m = 0; m < built; ++m) {
        const DD* qm = basis.Row(m);
        // d_m from the residual of degree m - 1 (orthogonal to q_0 .. q_{m-1}),
        // as modified Gram-Schmidt takes it.
        const DD dm = inner(qm, r.data());
        for (int i = 0; i < n; ++i) r[i] = r[i] - qm[i] * dm;
        // Column k of the recurrence starts at 0 from k = 2 on only when q_{k+1} was re-orthogonalised.
        if (m >= 3 && basis.first[m - 1] == 0) reorthogonalised = true;
        const double leverageOne = reorthogonalised ? 1e-9 : 1e-20;

        // 1 - h_i needs the double-double leverage (h_i near 1 cancels);
        // the quotient and the sum of its squares, all positive, need only doubles.
        DD sse;
        double press = 0.0;
        bool allTiny = true;
        bool pressExists = true;
        for (int i = 0; i < n; ++i) {
            leverage[i] = leverage[i] + qm[i] * qm[i];
            sse = sse + r[i] * r[i];
            const bool tiny = std::fabs(r[i].hi) <= kResidualResolution;
            allTiny = allTiny && tiny;
            const double away = (FromDouble(1.0) - leverage[i]).hi;
            if (!(away > leverageOne)) {
                pressExists = false;
            } else if (!tiny) {
                const double loo = r[i].hi / away;
                press += loo * loo;
            }
        }
        fits.sse.push_back(allTiny ? 0.0 : sse.hi);
        fits.topSquare.push_back((dm * dm).hi);
        fits.press.push_back(pressExists ? std::optional<double>(press) : std::nullopt);
    }
    return fits;
}

}  // namespace dopas::fit
