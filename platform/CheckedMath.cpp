#include "platform/CheckedMath.h"

namespace dopas::checked {

// A division of a non-zero number by zero is a division by zero even though
// its result would be an infinity; otherwise the result tells the error.
void RaiseFor(double badResult, bool divisionByZero) {
    if (divisionByZero) throw EZeroDivide();
    if (std::isnan(badResult)) throw EInvalidOp();
    throw EOverflow();
}

}  // namespace dopas::checked
