#pragma once
// What the program tells the user as it starts, beside the main window
// itself: why a version library that was found is not used.

#include <QString>

#include "platform/DynamicLibrary.h"

namespace dopas {

// The warning for a version library `library` (its file name) that was
// found but not loaded: where it lies and why it is not used.
QString LibraryNotUsedText(const QString& library, const PassedOverLibrary& passedOver);

}  // namespace dopas
