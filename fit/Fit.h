#pragma once
// The least-squares fit of a polynomial to measured points, with its report
// (result lines) and plot data (series points). Plain C++: the window and
// dopas-fit hand in the cell texts and receive one value, FitRun, holding
// everything the computation produced in the order it produced it; an
// error leaves in it exactly the output made before it.

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fit/FitRequest.h"
#include "fit/Points.h"

namespace dopas::fit {

// Colours as 32-bit colour values, bytes 0x00BBGGRR.
inline constexpr std::uint32_t kRed = 0x0000FF;
inline constexpr std::uint32_t kGreen = 0x008000;
inline constexpr std::uint32_t kNoOwnColour = 0x20000000;  // the series' colour applies

enum class Series { Points, Curve, Deviations };

// One point of a chart series: x, y, a text label and a colour.
struct ChartPoint {
    double x;
    double y;
    std::string label;     // UTF-8
    std::uint32_t colour;  // 0x00BBGGRR, or kNoOwnColour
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

// How the computation ended: with its report, at a singular system (no
// report), or at an error (EOverflow / EZeroDivide / EInvalidOp at the
// failing operation, EOutOfMemory when the working arrays cannot be had).
enum class FitOutcome { Singular, Success, Error };

// Everything one computation produced, in the order produced: the points
// as read, the coefficients found (highest power first), the lines of the
// report, the three chart series and the abscissa range. After an error it
// holds what was made before the failing operation, and `error` the
// exception to report.
struct FitRun {
    int degree = 0;
    FitOutcome outcome = FitOutcome::Error;
    std::exception_ptr error;  // set when outcome is Error

    Points points;
    std::vector<double> coefficients;
    std::vector<std::string> lines;
    std::array<std::vector<ChartPoint>, 3> series;  // indexed by Series
    FitRange range;

    const std::vector<ChartPoint>& Of(Series which) const { return series[static_cast<std::size_t>(which)]; }
    std::vector<ChartPoint>& Of(Series which) { return series[static_cast<std::size_t>(which)]; }
    // The same points and degree for the accurate fit (the check of the
    // report, the statistics).
    FitRequest Request() const { return FitRequest{points, degree}; }
};

// Steps 3 to 13, after the caller has checked the cells: reads the points,
// builds and solves the normal equations and, unless the system is
// singular, writes the result lines, the deviations and the curve.
// `degree` is 1 to N - 1. The curve pass ends after a sample from which
// adding the step does not move the abscissa (all x equal, or x too large
// against their range). Throws std::invalid_argument (before anything is
// computed) when the texts differ in number or the degree is outside 1 to
// N - 1; every other failure ends the run with FitOutcome::Error.
FitRun RunFit(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts, int degree,
              char decimalSeparator);

// What RunFit does around the computation proper, for it and the literal
// computation the tests compare it with: checks the texts and the degree
// (std::invalid_argument), runs `compute` on a new FitRun of that degree,
// and keeps an exception it throws in the run (FitOutcome::Error).
FitRun RunChecked(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts, int degree,
                  const std::function<FitOutcome(FitRun&)>& compute);

}  // namespace dopas::fit
