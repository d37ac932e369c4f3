#include "fit/Elimination.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/Errors.h"

namespace dopas::fit {

namespace {

// Row update over columns [from, to): independent per column, so it runs
// in any order and vectorises; each result is the same double whatever the
// order. Returns false when a result is not finite. With finite operands
// and a non-zero divisor the first non-finite value of any column can only
// come from an overflow, and an infinity stays non-finite through the
// remaining operations, so one test of each result tells whether (not
// where) an operation overflowed. The test works on the bits so that it
// vectorises too: an exponent field of all ones (infinity or NaN) plus one
// unit of the exponent carries into the top bit.
bool UpdateRow(double* __restrict row, const double* __restrict pivotRow, int from, int to,
               double divisor, double pivot) {
    constexpr std::uint64_t kExponent = 0x7FF0000000000000u;
    constexpr std::uint64_t kExponentUnit = std::uint64_t{1} << 52;
    std::uint64_t carries = 0;
    for (int c = from; c < to; ++c) {
        const double v = row[c] / divisor * pivot - pivotRow[c];
        row[c] = v;
        carries |= (std::bit_cast<std::uint64_t>(v) & kExponent) + kExponentUnit;
    }
    return (carries >> 63) == 0;
}

}  // namespace

void EliminateForward(double** a, int m) {
    const int columns = m + 2;
    for (int p = 0; p <= m; ++p) {
        double best = std::fabs(a[p][p]);
        int q = p;
        for (int r = 0; r <= m; ++r) {
            if (std::fabs(a[r][p]) > best) {
                best = std::fabs(a[r][p]);
                q = r;
            }
        }
        if (q > p) std::swap_ranges(a[p], a[p] + columns, a[q]);

        const double* pivotRow = a[p];
        const double pivot = pivotRow[p];
        for (int r = p + 1; r <= m; ++r) {
            double* row = a[r];
            // The divisor of every column; column p itself is updated last
            // (it becomes x / x * pivot - pivot, exactly 0).
            const double divisor = row[p];
            if (divisor == 0.0) continue;
            if (!UpdateRow(row, pivotRow, p + 1, columns, divisor, pivot)) throw EOverflow();
            row[p] = row[p] / divisor * pivot - pivotRow[p];
        }
    }
}

}  // namespace dopas::fit
