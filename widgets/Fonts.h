#pragma once
// The fonts the windows name, mapped to installed metric-compatible faces
// ("MS Sans Serif" and "Arial" to Liberation Sans, "Tahoma" to DejaVu Sans,
// "Courier New" to Liberation Mono, falling back to the nearest sans-serif
// or monospace face) at the same pixel height, so the layouts keep their
// sizes.

#include <QFont>
#include <QString>

namespace dopas {

QFont WindowsFont(const QString& family, int pixelHeight, bool bold = false);

}  // namespace dopas
