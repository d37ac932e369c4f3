#include "chart/MarkFormat.h"

#include <charconv>
#include <string>

namespace dopas {

QString FormatMark(double value, QChar decimalPoint, const QString& groupSeparator) {
    // Rounded to three decimals (to_chars ignores the process locale); the
    // pattern's optional '#' places then drop trailing zeros and, with them,
    // a bare decimal point.
    char buffer[400];  // the longest double in fixed notation fits
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    std::string text(buffer, written.ptr);

    bool negative = text.front() == '-';
    if (negative) text.erase(0, 1);
    const std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = text.substr(point + 1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (whole == "0" && fraction.empty()) negative = false;  // no "-0"

    QString result;
    if (negative) result += QLatin1Char('-');
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) result += groupSeparator;
        result += QLatin1Char(whole[i]);
    }
    if (!fraction.empty()) {
        result += decimalPoint;
        result += QString::fromLatin1(fraction.data(), static_cast<qsizetype>(fraction.size()));
    }
    return result;
}

std::optional<QRectF> PlaceMarkInside(QRectF box, const QRectF& area) {
    if (box.width() > area.width() || box.top() < area.top() || box.bottom() > area.bottom()) return std::nullopt;
    if (box.left() < area.left()) box.moveLeft(area.left());
    if (box.right() > area.right()) box.moveRight(area.right());
    return box;
}

}  // namespace dopas
