#pragma once
// The measured points as numbers: what every fit, check and statistic of
// the program works on. The texts of the grid or a data file become these
// numbers in one place, ReadPoints.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace dopas::fit {

// The most points the program takes: the grid's columns, the point-count
// bar's maximum and the length of a data file read.
inline constexpr int kMaxPoints = 1000;

struct Points {
    std::vector<double> x;
    std::vector<double> y;

    std::size_t Size() const { return x.size(); }
    bool Empty() const { return x.empty(); }
    void Add(double px, double py) {
        x.push_back(px);
        y.push_back(py);
    }
};

// Reads the texts of the points (x and y of equal count) as numbers with
// StrToFloat, point by point in order, x before y; `onPoint` sees each point
// as soon as it is read, so a reader that stops at a text which is no number
// (EConvertError) or lies beyond the double's range (EOverflow, for "1E400")
// has handed on exactly the points before it. Throws std::invalid_argument
// when the counts differ.
Points ReadPoints(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts,
                  char decimalSeparator, const std::function<void(double x, double y)>& onPoint = {});

}  // namespace dopas::fit
