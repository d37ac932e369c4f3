/*
 * Turns a fit::DegreeTable into Polish sentences. SuggestionText picks one sentence by the table's
 * reason and ends it with LooClause, which compares the leave-one-out RMSE with the suggestion.
 * RowRemark explains the missing figures of one row. Every number goes through FourDigits, which
 * rounds it to four significant digits, and then Number, which writes it with the given decimal
 * separator and a typographic minus. Both functions only read the table.
 */
#include "texts/DegreeTableText.h"

#include <cmath>

#include "platform/NumberText.h"

namespace dopas::texts {

using fit::DegreeMissing;
using fit::DegreeRow;
using fit::DegreeTable;
using fit::SuggestionReason;

namespace {

// Swaps only a leading ASCII hyphen for the multi-byte UTF-8 minus sign, so -1.5 with separator
// '.' becomes "−1.5".
std::string Number(double value, char separator) {
    std::string text = FloatToStr(value, separator);
    if (!text.empty() && text.front() == '-') text.replace(0, 1, "−");
    return text;
}

// Figures of the sentence to four significant digits: enough to compare.
double FourDigits(double value) {
    // Zero and non-finite values come back unchanged, because log10 of zero is minus infinity and
    // would make the scale meaningless.
    if (value == 0.0 || !std::isfinite(value)) return value;
    // The scale moves the fourth significant digit to the units place. For 123456, floor(log10) is
    // 5, so the scale is 0.01; 1234.56 rounds to 1235, which gives 123500.
    const double scale = std::pow(10.0, 3 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    return std::round(value * scale) / scale;
}

// Reads *table.suggested unconditionally, so it may only be called once a suggestion exists, which
// SuggestionText checks first. The suggested row's own RMSE is added in the parentheses only when
// that row has one.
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

// A reason in row.missing takes precedence and returns at once. Otherwise the AICc and
// leave-one-out notes can both apply and are joined by "; ". With N = 5 and m = 3 there is 1
// degree of freedom, so AICc is reported missing whenever SSE > 0. An exact fit (SSE = 0) gets no
// AICc note.
std::string RowRemark(const DegreeTable& table, const DegreeRow& row) {
    switch (row.missing) {
        case DegreeMissing::TooFewDistinctX:
            return "za mało różnych x (" + std::to_string(table.distinctX) + ") na " +
                   std::to_string(row.parameters) + " współczynników";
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

}  // namespace dopas::texts
