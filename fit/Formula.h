#pragma once
// The fitted polynomial as a formula to paste into a spreadsheet or a
// program (the result box's copy as a formula, dopas-fit --formula), in
// Horner form with every coefficient written in the shortest text that
// gives back its double (std::to_chars):
//   sheet:   =(2.5*A1-1)*A1+0.125         over cell A1, with the user's
//            decimal separator ("2,5" with a comma); no function calls, so
//            no argument separator is needed in any spreadsheet
//   C:       (2.5 * x - 1.0) * x + 0.125  (every literal a double)
//   Python:  (2.5 * x - 1) * x + 0.125
// Where the data's x lie far from 0 (|c| > h for c the midpoint and h the
// half-width of their range), the formula is in centred form,
// sum of a_k (x - c)^k in Horner form over (x - c), e.g.
//   (3.5e-05 * (x - 2010.0) + 0.25) * (x - 2010.0) - 7.0:
// coefficients in powers
// of x at x ≈ 2000 or 1e6 cannot reproduce the curve even to full precision
// (a change of one unit in the last place of one of them moves P more than
// the residuals), and spreadsheets read only 15 significant digits. The a_k
// come from the accurate fit's orthonormal basis expanded about c in
// double-double (AccurateFit::CoefficientsAround), c being the midpoint
// rounded to a double.
//
// Plain C++, no Qt.

#include <optional>
#include <string>
#include <vector>

#include "fit/AccurateFit.h"

namespace dopas::fit {

enum class FormulaKind { Sheet, C, Python };

// The centre the formula is written about: the midpoint of the data's x
// range when its magnitude exceeds the half-width, else 0 (powers of x).
double FormulaCentre(const AccurateFit& fit);

// The formula of the fit, or nothing when the fit has no coefficients (no
// unique polynomial, or a coefficient beyond the double range).
// `decimalSeparator` is used by the sheet form only.
std::optional<std::string> FormulaText(const AccurateFit& fit, FormulaKind kind, char decimalSeparator);

// The shortest text that gives back the double (std::to_chars), as the
// formulas write their numbers: "0.1", "1e+20", "-2.5e-07".
std::string ShortestText(double value);

}  // namespace dopas::fit
