#pragma once
// The notices a data-file load gives (UTF-8), shared by the main window,
// which shows them in a box, and dopas-fit, which prints them on standard
// error.

#include <string>

namespace dopas::texts {

// Polish plural forms: a noun or verb after a number takes one of three
// forms, "1 punkt", "2 punkty" (2-4, 22-24, ... but not 12-14), "5 punktów".
// Returns the form that goes with `count`: `one`, `few` or `many`.
std::string PolishForm(long long count, const std::string& one, const std::string& few, const std::string& many);

// That `count` (at least 1) values of the file were not numbers and became
// 0; `firstLine` is the file line (from 1) of the first of them.
std::string ReplacedValuesText(long long count, long long firstLine);

// That the file holds `pointsInFile` points, more than the fit::kMaxPoints read.
std::string TooManyPointsText(long long pointsInFile);

}  // namespace dopas::texts
