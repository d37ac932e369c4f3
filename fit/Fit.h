#pragma once
// The least-squares fit of a polynomial to measured points, with its report
// (result lines) and plot data (series points). Plain C++: the window hands
// in the cell texts and receives each line and point through a FitSink at
// the moment it is produced, so an error leaves exactly the output made
// before it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fit/Points.h"

namespace dopas::fit {

// The system's own messages (UTF-8).
inline constexpr const char* kInvalidNumberX = "Nieprawidlowa liczba w polu wspolczynnikow X";
inline constexpr const char* kInvalidNumberY = "Nieprawidlowa liczba w polu wspolczynnikow Y";
inline constexpr const char* kInvalidNumberCaption = "Blad";
inline constexpr const char* kSingularMessage =
    "Rząd układu nie jest równy liczbie niewiadomych.\nProszę podać inne punkty do obliczenia funkcji.";

// Colours as 32-bit colour values, bytes 0x00BBGGRR.
inline constexpr std::uint32_t kRed = 0x0000FF;
inline constexpr std::uint32_t kGreen = 0x008000;
inline constexpr std::uint32_t kNoOwnColour = 0x20000000;  // the series' colour applies

enum class Series { Points, Curve, Deviations };

class FitSink {
public:
    virtual ~FitSink() = default;
    virtual void AppendLine(const std::string& line) = 0;  // one line of the result text
    virtual void AddPoint(Series series, double x, double y, const std::string& label,
                          std::uint32_t colour) = 0;
    // The coefficient of x^power as found, before its line is written; for
    // a sink that wants the double itself (the check of the report against
    // the accurate fit). Nothing by default.
    virtual void Coefficient(int /*power*/, double /*value*/) {}
};

// Passes everything on to another sink and keeps, beside it, the points as
// the computation read them and the coefficients it found (highest power
// first): what the check against the accurate fit and the statistics of
// the same points take, without reading any text again.
class CapturingSink : public FitSink {
public:
    explicit CapturingSink(FitSink& next) : next_(next) {}
    void AppendLine(const std::string& line) override;
    void AddPoint(Series series, double x, double y, const std::string& label, std::uint32_t colour) override;
    void Coefficient(int power, double value) override;

    Points points;
    std::vector<double> coefficients;

private:
    FitSink& next_;
};

// Records a computation's output in the order it is made, to hand it to
// another sink later (a computation run on a worker thread is shown by the
// window's thread when it ends).
class RecordedOutput : public FitSink {
public:
    void AppendLine(const std::string& line) override;
    void AddPoint(Series series, double x, double y, const std::string& label, std::uint32_t colour) override;
    void Coefficient(int power, double value) override;
    // Hands every line, point and coefficient on, in the order received.
    void Replay(FitSink& sink) const;

private:
    enum class Kind { Line, Point, Coefficient };
    struct Event {
        Kind kind;
        Series series;
        double x, y;  // a point; for a coefficient, x is the power and y the value
        std::string text;  // a line, or a point's label
        std::uint32_t colour;
    };
    std::vector<Event> events_;
};

// The abscissa range of a computation: the smallest and largest x of the
// points and the curve's step; the curve pass then advances minX as its
// running abscissa.
struct FitRange {
    double minX = 0;
    double maxX = 0;
    double step = 0;
};

// Label of a measured point: its x truncated toward zero, in decimal
// ("2" for 2.7, "-2" for -2.7, "0" for -0.5). A value beyond the 32-bit
// range is written in full ("100000000000000000000" for 1E20).
std::string PointLabel(double x);

enum class CellKind { X, Y };

// Step 1 of the computation: checks the cells from the last point to the
// first, x before y within a point. Returns the kind of the first text that
// is not a number, or nothing when all are numbers.
std::optional<CellKind> FindInvalidCell(const std::vector<std::string>& xTexts,
                                        const std::vector<std::string>& yTexts,
                                        char decimalSeparator);

// The same check, telling also which point (from 0) holds that text.
struct InvalidCell {
    CellKind kind;
    std::size_t point;
    bool operator==(const InvalidCell&) const = default;
};
std::optional<InvalidCell> FindInvalidCellAt(const std::vector<std::string>& xTexts,
                                             const std::vector<std::string>& yTexts,
                                             char decimalSeparator);

enum class FitOutcome { Singular, Success };

// Steps 3 to 13, after the caller has checked the cells and reset its
// outputs: reads the points (handing each to Series::Points), builds and
// solves the normal equations and, unless the system is singular, writes
// the result lines, the deviations and the curve. `degree` is 1 to N - 1.
// The curve pass ends after a sample from which adding the step does not
// move the abscissa (all x equal, or x too large against their range).
// Throws EOverflow / EZeroDivide / EInvalidOp at the failing operation and
// EOutOfMemory when the working arrays cannot be had (before any output);
// the sink and `range` keep what they received before. Throws
// std::invalid_argument when the texts differ in number or the degree is
// outside 1 to N - 1.
FitOutcome RunFit(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts,
                  int degree, char decimalSeparator, FitSink& sink, FitRange& range);

}  // namespace dopas::fit
