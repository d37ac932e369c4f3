#pragma once
// The words of the table of candidate degrees (fit/DegreeTable.h), for the
// window "Wybór stopnia" and dopas-fit --degrees: the sentence of the
// suggestion and why figures of a row are missing. UTF-8, no Qt.

#include <string>

#include "fit/DegreeTable.h"

namespace dopas::texts {

// One sentence in Polish saying which degree is suggested and why, and
// whether the leave-one-out RMSE agrees; numbers with `separator`.
std::string SuggestionText(const fit::DegreeTable& table, char separator);

// Why figures of a row are missing, in Polish: all of them (the points do
// not fix the degree), those that need degrees of freedom, AICc, or the
// leave-one-out RMSE (a point of leverage 1); empty otherwise.
std::string RowRemark(const fit::DegreeTable& table, const fit::DegreeRow& row);

}  // namespace dopas::texts
