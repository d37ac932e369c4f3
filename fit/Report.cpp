#include "fit/Report.h"

#include <cmath>

#include "fit/Fit.h"
#include "platform/NumberText.h"

namespace dopas::fit {

void DeviationExtremes::Add(double deviation) {
    if (!any_) largest_ = smallest_ = deviation;
    any_ = true;
    if (std::fabs(deviation) >= std::fabs(largest_)) largest_ = deviation;
    if (std::fabs(deviation) <= std::fabs(smallest_)) smallest_ = deviation;
}

void ReportWriter::Heading(int degree) { sink_.AppendLine("Q[" + IntToStr(degree) + "](x) = "); }

void ReportWriter::Coefficient(int power, double value) {
    sink_.Coefficient(power, value);
    sink_.AppendLine("(" + FloatToStr(value, separator_) + ") * x^" + IntToStr(power));
}

void ReportWriter::Extremes(const DeviationExtremes& deviations) {
    sink_.AppendLine("Max odchyłka wynosi : " + FloatToStr(deviations.Largest(), separator_));
    sink_.AppendLine("Min odchyłka wynosi : " + FloatToStr(deviations.Smallest(), separator_));
}

}  // namespace dopas::fit
