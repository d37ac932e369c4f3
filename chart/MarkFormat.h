#pragma once
// The text of a deviation bar's mark: the value with grouped thousands and
// at most three decimals ("#,##0.###"), in the user's separators.

#include <QChar>
#include <QString>

namespace dopas {

QString FormatMark(double value, QChar decimalPoint, const QString& groupSeparator);

}  // namespace dopas
