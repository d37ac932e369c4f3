#pragma once
// What the statistics window and the window of the choice of degree share
// in their tables: numbers rounded for showing, and cells that can be
// selected but not edited.

#include <QString>
#include <QTableWidgetItem>
#include <charconv>
#include <cmath>

namespace dopas {

// The value rounded to `digits` significant digits (correctly, through its
// decimal text); zero and values that are not finite as they are.
inline double RoundToSignificant(double value, int digits) {
    if (!std::isfinite(value) || value == 0.0) return value;
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 1);
    double rounded = value;
    std::from_chars(text, written.ptr, rounded);
    return rounded;
}

// A table cell that can be selected and copied but not edited.
inline QTableWidgetItem* ReadOnlyCell(const QString& text, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

}  // namespace dopas
