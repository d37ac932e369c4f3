#pragma once
// The texts that go with the judgement of the program's report (JudgeReport
// in AccurateFit.h): the warning shown when the report is unreliable, and
// the name and shortcut of the statistics window the warning points to,
// and the choice of warning after the program's own fit. One place for the
// main window, the statistics window and dopas-fit, so that they say the
// same thing. UTF-8, no Qt.

#include <optional>
#include <string>

#include "fit/AccurateFit.h"

namespace dopas::texts {

// The statistics window: its title and the shortcut that opens it from the
// main window. The warning below names both.
inline constexpr const char* kStatisticsWindowTitle = "Statystyka dopasowania";
inline constexpr const char* kStatisticsShortcut = "Ctrl+T";

// Shown in the windows when the report is unreliable: why, and what to do.
// It fits a box about 385 px wide in four lines of an 11-px sans-serif face.
inline constexpr const char* kUnreliableWarning =
    "Uwaga: wynik jest niedokładny – układ równań normalnych jest źle uwarunkowany. "
    "Dokładne współczynniki podaje okno „Statystyka dopasowania” (Ctrl+T). "
    "Pomaga też odjęcie od x ich średniej.";

// The same warning inside the statistics window itself, which holds the
// accurate figures the main window's text points to.
inline constexpr const char* kUnreliableWarningInStatistics =
    "Uwaga: wynik w oknie głównym jest niedokładny – układ równań normalnych jest źle uwarunkowany. "
    "Dokładne współczynniki podaje to okno. Pomaga też odjęcie od x ich średniej.";

// The same warning from the command line, as one line on standard error:
// the remedy there is the tool's own option.
inline constexpr const char* kUnreliableWarningCommandLine =
    "Uwaga: wynik jest niedokładny – układ równań normalnych jest źle uwarunkowany. "
    "Dokładne współczynniki podaje dopas-fit --accurate.";

// Shown instead, in the windows and from the command line, when the points
// fix no unique polynomial of the degree: fewer distinct x than
// coefficients. No arithmetic helps there, the accurate fit included.
// `coefficients`: those the fit chooses (AccurateFit::parameters, m + 1).
inline std::string NotUniqueWarning(int distinctX, int coefficients) {
    return "Uwaga: wielomian nie jest jednoznaczny – liczba różnych wartości x (" + std::to_string(distinctX) +
           ") jest mniejsza od liczby współczynników (" + std::to_string(coefficients) +
           "). Zmniejsz stopień albo dodaj punkty o innych x.";
}

// The warning after the program's own fit, checked against `accurate`, the
// accurate fit of the same points and degree: why the points fix no unique
// polynomial of the degree, or `unreliableText` when the report is
// materially wrong (`reliable` from JudgeReport); nothing for a sound report.
inline std::optional<std::string> TrustWarning(const fit::AccurateFit& accurate, bool reliable,
                                               const char* unreliableText) {
    if (accurate.TooFewDistinctX()) return NotUniqueWarning(accurate.distinctX, accurate.parameters);
    if (!reliable) return std::string(unreliableText);
    return std::nullopt;
}

}  // namespace dopas::texts
