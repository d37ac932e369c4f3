#pragma once
// Polish plural forms: a noun or verb after a number takes one of three
// forms, "1 punkt", "2 punkty" (2-4, 22-24, ... but not 12-14), "5 punktów".

#include <QString>

namespace dopas::io {

// The form that goes with `count`: `one`, `few` or `many`.
QString PolishForm(long long count, const QString& one, const QString& few, const QString& many);

}  // namespace dopas::io
