/*
 * Writes the fitted polynomial as text. FormulaCentre picks the point to expand about. FormulaText
 * takes the coefficients in that form, highest power first, checks that each is finite and builds
 * the Horner chain. Literal writes each number through ShortestText in the sheet, C or Python
 * convention.
 */
#include "fit/Formula.h"

#include <charconv>
#include <cmath>

namespace dopas::fit {

namespace {

// A number as the formula of `kind` writes it: the shortest round-trip
// text, with the user's separator and a capital E in a sheet, and always a
// double literal in C ("2.0", not the int "2").
std::string Literal(double value, FormulaKind kind, char separator) {
    std::string text = ShortestText(value);
    if (kind == FormulaKind::Sheet) {
        for (char& ch : text) {
            if (ch == '.') ch = separator;
            if (ch == 'e') ch = 'E';
        }
    } else if (kind == FormulaKind::C && text.find_first_of(".e") == std::string::npos) {
        // Only texts that read as integers get the suffix: "2" becomes "2.0", while "0.125" and
        // "1e+20" are already double literals.
        text += ".0";
    }
    return text;
}

}  // namespace

std::string ShortestText(double value) {
    char digits[64];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

double FormulaCentre(const AccurateFit& fit) {
    if (!(fit.xLowest <= fit.xHighest)) return 0.0;
    // Each end is halved before adding, so two ends near the top of the double range cannot
    // overflow. For example, x in [2000, 2020] gives middle 2010 and half-width 10, so the centre
    // is 2010; x in [-1, 3] gives 1 and 2, so the centre is 0.
    const double middle = 0.5 * fit.xLowest + 0.5 * fit.xHighest;
    const double halfWidth = 0.5 * fit.xHighest - 0.5 * fit.xLowest;
    return std::fabs(middle) > halfWidth ? middle : 0.0;
}

std::optional<std::string> FormulaText(const AccurateFit& fit, FormulaKind kind, char decimalSeparator) {
    if (fit.status != AccurateFitStatus::Ok || !fit.HasModel()) return std::nullopt;
    const double centre = FormulaCentre(fit);
    const std::vector<double> a = centre == 0.0 ? fit.coefficients : fit.CoefficientsAround(centre);
    for (double v : a)
        if (!std::isfinite(v)) return std::nullopt;

    const bool sheet = kind == FormulaKind::Sheet;
    const std::string times = sheet ? "*" : " * ";
    const auto plusMinus = [&](double v) {
        // A zero of either sign is written as a plus, never "- 0".
        const bool negative = std::signbit(v) && v != 0.0;
        return (sheet ? std::string(negative ? "-" : "+") : std::string(negative ? " - " : " + ")) +
               Literal(std::fabs(v), kind, decimalSeparator);
    };
    std::string variable = sheet ? "A1" : "x";
    if (centre != 0.0) variable = "(" + variable + plusMinus(-centre) + ")";

    std::string text = Literal(a.front(), kind, decimalSeparator);
    for (std::size_t k = 1; k < a.size(); ++k) {
        // Each step wraps what came before: a = {2.5, -1, 0.125} gives "2.5*A1-1", then
        // "(2.5*A1-1)*A1+0.125"; a single coefficient gives only its literal.
        if (k > 1) text = "(" + text + ")";
        text += times + variable + plusMinus(a[k]);
    }
    return sheet ? "=" + text : text;
}

}  // namespace dopas::fit
