#pragma once
// The report of a fit, written line by line as its parts are found: the
// heading "Q[m](x) = ", one line per coefficient from the highest power
// down, and the deviations of largest and smallest magnitude (their words
// in Messages.h). One writer for the program's own computation and for
// dopas-fit's accurate report, so both have the very same lines; what was
// written before an error stays written.

#include <string>
#include <vector>

namespace dopas::fit {

// The deviations of largest and smallest magnitude among those added, each
// with its sign; on equal magnitudes the later one wins.
class DeviationExtremes {
public:
    void Add(double deviation);
    double Largest() const { return largest_; }
    double Smallest() const { return smallest_; }

private:
    bool any_ = false;
    double largest_ = 0.0;
    double smallest_ = 0.0;
};

class ReportWriter {
public:
    // Appends each line to `lines`.
    ReportWriter(std::vector<std::string>& lines, char decimalSeparator)
        : lines_(lines), separator_(decimalSeparator) {}

    // "Q[m](x) = "
    void Heading(int degree);
    // "(c) * x^k"
    void Coefficient(int power, double value);
    // The largest and the smallest deviation (kLargestDeviation, kSmallestDeviation).
    void Extremes(const DeviationExtremes& deviations);

private:
    std::vector<std::string>& lines_;
    char separator_;
};

}  // namespace dopas::fit
