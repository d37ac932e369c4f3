/*
 * Tracks the signed deviations of extreme magnitude and writes the report's lines, formatting each
 * number with the writer's decimal separator.
 */
#include "fit/Report.h"

#include <cmath>

#include "fit/Messages.h"
#include "platform/NumberText.h"

namespace dopas::fit {

void DeviationExtremes::Add(double deviation) {
    // The first deviation sets both extremes: after 3 then -5, the largest becomes -5 and the
    // smallest stays 3.
    if (!any_) largest_ = smallest_ = deviation;
    any_ = true;
    if (std::fabs(deviation) >= std::fabs(largest_)) largest_ = deviation;
    if (std::fabs(deviation) <= std::fabs(smallest_)) smallest_ = deviation;
}

void ReportWriter::Heading(int degree) { lines_.push_back("Q[" + IntToStr(degree) + "](x) = "); }

void ReportWriter::Coefficient(int power, double value) {
    lines_.push_back("(" + FloatToStr(value, separator_) + ") * x^" + IntToStr(power));
}

void ReportWriter::Extremes(const DeviationExtremes& deviations) {
    // If no deviation was added, both lines report 0.
    lines_.push_back(kLargestDeviation + FloatToStr(deviations.Largest(), separator_));
    lines_.push_back(kSmallestDeviation + FloatToStr(deviations.Smallest(), separator_));
}

}  // namespace dopas::fit
