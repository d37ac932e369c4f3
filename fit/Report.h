#pragma once
// The report of a fit, written line by line as its parts are found: the
// heading "Q[m](x) = ", one line per coefficient from the highest power
// down, and the deviations of largest and smallest magnitude. One writer
// for the program's own computation and for dopas-fit's accurate report,
// so both have the very same lines.

#include <string>

namespace dopas::fit {

class FitSink;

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
    ReportWriter(FitSink& sink, char decimalSeparator) : sink_(sink), separator_(decimalSeparator) {}

    // "Q[m](x) = "
    void Heading(int degree);
    // "(c) * x^k": also hands the value to the sink's Coefficient first.
    void Coefficient(int power, double value);
    // "Max odchyłka wynosi : …" and "Min odchyłka wynosi : …".
    void Extremes(const DeviationExtremes& deviations);

private:
    FitSink& sink_;
    char separator_;
};

}  // namespace dopas::fit
