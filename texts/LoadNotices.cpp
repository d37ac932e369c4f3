/*
 * Builds the Polish load notices, choosing the noun and verb forms that follow a count through
 * PolishForm.
 */
#include "texts/LoadNotices.h"

#include "fit/Points.h"

namespace dopas::texts {

// Only exactly 1 takes `one`. 22 gives `few` (last digit 2, last two digits 22), 12 gives `many`
// (last two digits 12), and 21 or 0 give `many`.
std::string PolishForm(long long count, const std::string& one, const std::string& few, const std::string& many) {
    if (count == 1) return one;
    const long long lastDigit = count % 10;
    const long long lastTwo = count % 100;
    if (lastDigit >= 2 && lastDigit <= 4 && (lastTwo < 12 || lastTwo > 14)) return few;
    return many;
}

std::string ReplacedValuesText(long long count, long long firstLine) {
    if (count == 1)
        return "1 wartość z pliku nie była liczbą i została zastąpiona przez 0 (wiersz " + std::to_string(firstLine) +
               " pliku).";
    // The count here is at least 2, so the empty `one` form is never chosen.
    const std::string verbs =
        PolishForm(count, {}, "nie były liczbami i zostały zastąpione", "nie było liczbami i zostało zastąpionych");
    return std::to_string(count) + " wartości z pliku " + verbs + " przez 0.\nPierwsza z nich jest w wierszu " +
           std::to_string(firstLine) + " pliku.";
}

std::string TooManyPointsText(long long pointsInFile) {
    return "Plik zawiera " + std::to_string(pointsInFile) + " " +
           PolishForm(pointsInFile, "punkt", "punkty", "punktów") + ". Wczytano tylko pierwsze " +
           std::to_string(fit::kMaxPoints) + ".";
}

}  // namespace dopas::texts
