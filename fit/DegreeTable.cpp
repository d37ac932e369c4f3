#include "fit/DegreeTable.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "fit/InformationCriteria.h"
#include "fit/Intervals.h"
#include "fit/NestedFits.h"
#include "platform/NumberText.h"

namespace dopas::fit {

namespace {

// Table rows with an AICc at most this above the smallest count as equally good.
constexpr double kAiccEquivalence = 2.0;

DegreeRow MakeRow(const NestedFits& fits, int m) {
    DegreeRow row;
    row.degree = m;
    const int n = fits.pointCount;
    row.degreesOfFreedom = n - m - 1;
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
        if (df > 0) row.adjustedRSquared = 1.0 - ratio * (static_cast<double>(n - 1) / df);
    }
    row.aicc = Aicc(n, sse, m);
    row.bic = Bic(n, sse, m);
    if (fits.press[index]) row.looRmse = std::ldexp(std::sqrt(*fits.press[index] / n), e);
    if (df > 0 && scaledSse > 0.0) row.topP = FisherPValue(fits.topSquare[index] * df / scaledSse, 1, df);
    return row;
}

void Suggest(DegreeTable& table) {
    std::vector<const DegreeRow*> candidates;
    for (const DegreeRow& row : table.rows)
        if (row.missing == DegreeMissing::None) candidates.push_back(&row);

    for (const DegreeRow* row : candidates)
        if (row->looRmse && (!table.smallestLooDegree || *row->looRmse < *table.Row(*table.smallestLooDegree).looRmse))
            table.smallestLooDegree = row->degree;
    for (const DegreeRow* row : candidates)
        if (row->aicc && (!table.smallestAiccDegree || *row->aicc < *table.Row(*table.smallestAiccDegree).aicc))
            table.smallestAiccDegree = row->degree;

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
    for (const DegreeRow* row : candidates) {
        if (row->aicc && *row->aicc - smallest <= kAiccEquivalence) {
            table.suggested = row->degree;
            break;
        }
    }
    table.reason = *table.suggested == *table.smallestAiccDegree ? SuggestionReason::SmallestAicc
                                                                 : SuggestionReason::WithinTwo;
}

std::string Number(double value, char separator) {
    std::string text = FloatToStr(value, separator);
    if (!text.empty() && text.front() == '-') text.replace(0, 1, "−");
    return text;
}

// Figures of the sentence to four significant digits: enough to compare.
double FourDigits(double value) {
    if (value == 0.0 || !std::isfinite(value)) return value;
    const double scale = std::pow(10.0, 3 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    return std::round(value * scale) / scale;
}

std::string LooClause(const DegreeTable& table, char separator) {
    if (!table.smallestLooDegree) return "błędu kroswalidacji (RMSE LOO) nie da się tu policzyć";
    const int best = *table.smallestLooDegree;
    if (best == *table.suggested)
        return "najmniejszy błąd kroswalidacji (RMSE LOO) też wypada przy tym stopniu";
    const std::string bestText = Number(FourDigits(*table.Row(best).looRmse), separator);
    const auto& own = table.Row(*table.suggested).looRmse;
    return "najmniejszy błąd kroswalidacji (RMSE LOO) ma jednak stopień " + std::to_string(best) + " (" + bestText +
           (own ? " wobec " + Number(FourDigits(*own), separator) : std::string()) + ")";
}

}  // namespace

int DefaultMaxDegree(int pointCount) { return std::max(1, std::min(pointCount - 2, 20)); }

int HighestMaxDegree(int pointCount) { return std::max(1, pointCount - 1); }

DegreeTable BuildDegreeTable(const Points& points, int maxDegree) {
    if (points.x.size() != points.y.size()) throw std::invalid_argument("x and y differ in number");
    const int n = static_cast<int>(points.Size());
    if (maxDegree < 1 || maxDegree > HighestMaxDegree(n)) throw std::invalid_argument("degree bound out of range");
    const NestedFits fits = FitNested(points, maxDegree);

    DegreeTable table;
    table.pointCount = n;
    table.distinctX = fits.distinctX;
    table.maxDegree = maxDegree;
    table.constantY = !(fits.sst > 0.0);
    for (int m = 1; m <= maxDegree; ++m) table.rows.push_back(MakeRow(fits, m));
    Suggest(table);
    return table;
}

std::string SuggestionText(const DegreeTable& table, char separator) {
    if (!table.suggested) {
        return "Brak propozycji: punkty nie wyznaczają jednoznacznie wielomianu żadnego stopnia z tabeli (różnych "
               "wartości x jest " +
               std::to_string(table.distinctX) + ").";
    }
    const std::string m = std::to_string(*table.suggested);
    switch (table.reason) {
        case SuggestionReason::ConstantY:
            return "Proponowany stopień " + m +
                   ": wszystkie y są równe, więc każdy stopień dopasowuje punkty dokładnie, a R² nie istnieje; " +
                   LooClause(table, separator) + ".";
        case SuggestionReason::ExactFit:
            return "Proponowany stopień " + m + ": punkty leżą dokładnie na wielomianie tego stopnia (SSE = 0), więc "
                   "wyższe stopnie niczego nie poprawiają; " + LooClause(table, separator) + ".";
        case SuggestionReason::SmallestAicc:
            return "Proponowany stopień " + m + " ma najmniejsze AICc (" +
                   Number(FourDigits(*table.Row(*table.suggested).aicc), separator) + "); " +
                   LooClause(table, separator) + ".";
        case SuggestionReason::WithinTwo:
            return "Proponowany stopień " + m + ": najmniejsze AICc ma stopień " +
                   std::to_string(*table.smallestAiccDegree) + ", ale AICc stopnia " + m +
                   " jest większe najwyżej o 2, więc wystarcza prostszy wielomian; " + LooClause(table, separator) +
                   ".";
        case SuggestionReason::NoAicc:
            return "Proponowany stopień " + m + " (najniższy): przy " + std::to_string(table.pointCount) +
                   " punktach AICc nie istnieje dla żadnego stopnia (potrzeba co najmniej 5 punktów), więc stopni "
                   "nie da się nim porównać; " + LooClause(table, separator) + ".";
        case SuggestionReason::None: break;
    }
    return {};
}

std::string RowRemark(const DegreeTable& table, const DegreeRow& row) {
    switch (row.missing) {
        case DegreeMissing::TooFewDistinctX:
            return "za mało różnych x (" + std::to_string(table.distinctX) + ") na " +
                   std::to_string(row.degree + 1) + " współczynników";
        case DegreeMissing::NotResolved:
            return "punkty leżą zbyt blisko siebie, by wyznaczyć ten stopień";
        case DegreeMissing::None: break;
    }
    if (row.degreesOfFreedom == 0) return "wielomian przechodzi przez wszystkie punkty (N − m − 1 = 0)";
    std::string remark;
    if (row.degreesOfFreedom <= 2 && row.sse && *row.sse > 0.0) remark = "AICc nie istnieje (N − m − 3 ≤ 0)";
    if (!row.looRmse) {
        // Without that point the others fix no unique polynomial of this degree.
        remark += std::string(remark.empty() ? "" : "; ") + "RMSE LOO nie istnieje (dźwignia punktu równa 1)";
    }
    return remark;
}

}  // namespace dopas::fit
