/*
 * Chooses a Polish plural form from the count's last one and two digits.
 */
#include "io/PolishCount.h"

namespace dopas::io {

QString PolishForm(long long count, const QString& one, const QString& few, const QString& many) {
    if (count == 1) return one;
    const long long lastDigit = count % 10;
    const long long lastTwo = count % 100;
    // 22 gives few; 12 and 25 give many.
    if (lastDigit >= 2 && lastDigit <= 4 && (lastTwo < 12 || lastTwo > 14)) return few;
    return many;
}

}  // namespace dopas::io
