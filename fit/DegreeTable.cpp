/*
 * Builds the degree table from one run of the nested fits and picks a suggested degree.
 * BuildBasis-based NestedFits supply per-degree sums in y scaled by 2^-yExponent. MakeRow turns
 * each degree's figures back to the units of y. Suggest then reads the finished rows in ascending
 * degree order.
 */
#include "fit/DegreeTable.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "fit/InformationCriteria.h"
#include "fit/Intervals.h"
#include "fit/NestedFits.h"

namespace dopas::fit {

namespace {

// Table rows with an AICc at most this above the smallest count as equally good.
constexpr double kAiccEquivalence = 2.0;

// Scaled y is y·2^-e, so squares scale by 2^-2e: with e = 3, a scaledSse of 0.5 gives SSE =
// ldexp(0.5, 6) = 32, and s and RMSE LOO regain a factor 2^e.
DegreeRow MakeRow(const FitRequest& request, const NestedFits& fits, int m) {
    DegreeRow row;
    row.degree = m;
    const int n = fits.pointCount;
    row.parameters = request.FreeParametersAt(m);
    row.degreesOfFreedom = static_cast<int>(request.DegreesOfFreedomAt(m));
    // Degrees above the last one the basis reached keep only parameters and df; fewer distinct x
    // than m + 1 coefficients is the first cause, otherwise the points lie too close numerically.
    if (m > fits.highestDegree) {
        row.missing = m >= fits.distinctX ? DegreeMissing::TooFewDistinctX : DegreeMissing::NotResolved;
        return row;
    }
    const std::size_t index = static_cast<std::size_t>(m);
    const int df = row.degreesOfFreedom;
    const int e = fits.yExponent;
    const double scaledSse = fits.sse[index];
    const double sse = std::ldexp(scaledSse, 2 * e);
    row.sse = sse;
    if (df > 0) row.s = std::ldexp(std::sqrt(scaledSse / df), e);
    if (fits.sst > 0.0) {
        const double ratio = scaledSse / fits.sst;
        row.rSquared = 1.0 - ratio;
        // The 2^-2e scaling cancels in these ratios, so SST and SSE stay scaled here.
        if (df > 0) row.adjustedRSquared = 1.0 - ratio * (static_cast<double>(n - 1) / df);
    }
    row.aicc = Aicc(n, sse, row.parameters);
    row.bic = Bic(n, sse, row.parameters);
    if (fits.press[index]) row.looRmse = std::ldexp(std::sqrt(*fits.press[index] / n), e);
    // The topSquare and scaledSse share the same scaling, so the F ratio needs no unscaling.
    if (df > 0 && scaledSse > 0.0) row.topP = FisherPValue(fits.topSquare[index] * df / scaledSse, 1, df);
    return row;
}

void Suggest(DegreeTable& table) {
    std::vector<const DegreeRow*> candidates;
    for (const DegreeRow& row : table.rows)
        if (row.missing == DegreeMissing::None) candidates.push_back(&row);

    // Candidates run in ascending degree, and the strict comparison keeps the lowest degree on a
    // tie.
    for (const DegreeRow* row : candidates)
        if (row->looRmse && (!table.smallestLooDegree || *row->looRmse < *table.Row(*table.smallestLooDegree).looRmse))
            table.smallestLooDegree = row->degree;
    for (const DegreeRow* row : candidates)
        if (row->aicc && (!table.smallestAiccDegree || *row->aicc < *table.Row(*table.smallestAiccDegree).aicc))
            table.smallestAiccDegree = row->degree;

    // The smallest degrees are recorded even when no suggestion follows; with no candidates the
    // reason stays None.
    if (candidates.empty()) return;
    if (table.constantY) {
        table.suggested = candidates.front()->degree;
        table.reason = SuggestionReason::ConstantY;
        return;
    }
    for (const DegreeRow* row : candidates) {
        if (row->degreesOfFreedom > 0 && row->sse && *row->sse == 0.0) {
            table.suggested = row->degree;
            table.reason = SuggestionReason::ExactFit;
            return;
        }
    }
    if (!table.smallestAiccDegree) {
        table.suggested = candidates.front()->degree;
        table.reason = SuggestionReason::NoAicc;
        return;
    }
    const double smallest = *table.Row(*table.smallestAiccDegree).aicc;
    // The minimum's own row always qualifies, so a degree is found: AICc 10.0 at degree 2 against
    // 9.0 at degree 4 suggests 2 with WithinTwo.
    for (const DegreeRow* row : candidates) {
        if (row->aicc && *row->aicc - smallest <= kAiccEquivalence) {
            table.suggested = row->degree;
            break;
        }
    }
    table.reason = *table.suggested == *table.smallestAiccDegree ? SuggestionReason::SmallestAicc
                                                                 : SuggestionReason::WithinTwo;
}

}  // namespace

// N = 5 gives 3, N = 30 gives 20, N = 2 gives 1.
int DefaultMaxDegree(int pointCount) { return std::max(1, std::min(pointCount - 2, 20)); }

int HighestMaxDegree(int pointCount) { return std::max(1, pointCount - 1); }

DegreeTable BuildDegreeTable(const FitRequest& request, std::stop_token stop) {
    const Points& points = request.points;
    if (points.x.size() != points.y.size()) throw std::invalid_argument("x and y differ in number");
    const int n = static_cast<int>(points.Size());
    const int maxDegree = request.degree;
    // The bound is checked against N before any fitting work starts.
    if (maxDegree < 1 || maxDegree > HighestMaxDegree(n)) throw std::invalid_argument("degree bound out of range");
    const NestedFits fits = FitNested(request, stop);

    DegreeTable table;
    table.pointCount = n;
    table.distinctX = fits.distinctX;
    table.maxDegree = maxDegree;
    table.constantY = !(fits.sst > 0.0);
    for (int m = 1; m <= maxDegree; ++m) table.rows.push_back(MakeRow(request, fits, m));
    Suggest(table);
    return table;
}

}  // namespace dopas::fit
