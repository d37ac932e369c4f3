/*
 * Turns the x and y texts into numbers point by point and hands each point to the optional
 * observer before the next one is read.
 */
#include "fit/Points.h"

#include <stdexcept>

#include "platform/NumberText.h"

namespace dopas::fit {

Points ReadPoints(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts,
                  char decimalSeparator, const std::function<void(double x, double y)>& onPoint) {
    // The check comes first, so when the counts differ nothing is parsed and no point reaches
    // onPoint.
    if (xTexts.size() != yTexts.size()) throw std::invalid_argument("x and y texts differ in number");
    Points points;
    points.x.reserve(xTexts.size());
    points.y.reserve(yTexts.size());
    for (std::size_t i = 0; i < xTexts.size(); ++i) {
        const double x = StrToFloat(xTexts[i], decimalSeparator);
        const double y = StrToFloat(yTexts[i], decimalSeparator);
        points.Add(x, y);
        if (onPoint) onPoint(x, y);
    }
    return points;
}

}  // namespace dopas::fit
