#pragma once
// What the program tells the user as it starts, beside the main window
// itself: why a version library that was found is not used, and what
// became of saves in place that were cut short.

#include <QString>

#include "platform/DynamicLibrary.h"

class QWidget;

namespace dopas {

// The warning for a version library `library` (its file name) that was
// found but not loaded: where it lies and why it is not used.
QString LibraryNotUsedText(const QString& library, const PassedOverLibrary& passedOver);

// Tells the user, through the dialog seam and owned by `owner`, of each
// save in place in the user's journal that was cut short (the program
// killed or the system stopped during it):
// - a file still as the cut left it: asks whether to put its previous
//   contents back ("Tak") or keep it as it is ("Nie", the previous contents
//   then kept as a file of their own for kKeptCopyDays, whose path the
//   question gives);
// - a file that changed since, was replaced, is missing or cannot be read:
//   left alone, and the user is told where the previous contents are kept;
// - a file holding its whole previous or new contents: nothing to tell; the
//   record goes.
// Then removes kept copies past their time. Nothing is written back without
// the user's "Tak".
void OfferInterruptedSaves(QWidget* owner);

}  // namespace dopas
