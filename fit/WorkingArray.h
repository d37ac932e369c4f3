#pragma once
// The computation's working arrays: blocks from AllocMatrix, each released
// with one free() whichever way the computation ends.

#include <cstdlib>
#include <memory>

#include "fit/AllocMatrix.h"
#include "platform/Errors.h"

namespace dopas::fit {

struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
};

// A vector of n doubles: AllocMatrix(1, 8, n).
using Vector = std::unique_ptr<double, FreeBlock>;
// A rows x cols matrix of doubles: AllocMatrix(2, 8, rows, cols), indexed m.get()[r][c].
using Matrix = std::unique_ptr<double*, FreeBlock>;

// Throw EOutOfMemory when the block cannot be had.
inline Vector AllocVector(int n) {
    Vector v(static_cast<double*>(AllocMatrix(1, 8, n)));
    if (!v) throw EOutOfMemory();
    return v;
}
inline Matrix AllocMatrix2(int rows, int cols) {
    Matrix a(static_cast<double**>(AllocMatrix(2, 8, rows, cols)));
    if (!a) throw EOutOfMemory();
    return a;
}

}  // namespace dopas::fit
