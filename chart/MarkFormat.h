#pragma once
// A deviation bar's mark: its text, the value with grouped thousands and at
// most three decimals ("#,##0.###") in the user's separators, and its place.

#include <QChar>
#include <QRectF>
#include <QString>
#include <optional>

namespace dopas {

QString FormatMark(double value, QChar decimalPoint, const QString& groupSeparator);

// Where a mark's box goes so that it is drawn whole inside `area`: moved
// sideways into the area when it sticks out at the left or right, left out
// (nothing) when it is wider than the area or sticks out at the top or
// bottom. A cut mark would read as another number ("485" for -0.485).
std::optional<QRectF> PlaceMarkInside(QRectF box, const QRectF& area);

}  // namespace dopas
