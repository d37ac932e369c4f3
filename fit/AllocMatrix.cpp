#include "fit/AllocMatrix.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Sizes are kept as 32-bit signed ints. They are computed in 64 bits with
// overflow checks so that a size beyond that range is seen for what it is
// (an allocation that cannot be made) instead of wrapping into a small,
// wrong block. A size beyond even 64 bits saturates at LLONG_MAX.
long long Product(long long a, long long b) {
    long long r;
    return __builtin_mul_overflow(a, b, &r) ? LLONG_MAX : r;
}
long long Sum(long long a, long long b) {
    long long r;
    return __builtin_add_overflow(a, b, &r) ? LLONG_MAX : r;
}

}  // namespace

void* AllocMatrix(int ndim, int elemSize, ...) {
    if (ndim <= 0 || elemSize <= 0) return nullptr;

    int* dims = static_cast<int*>(std::malloc(sizeof(int) * static_cast<std::size_t>(ndim)));
    if (!dims) return nullptr;
    va_list args;
    va_start(args, elemSize);
    for (int i = 0; i < ndim; ++i) dims[i] = va_arg(args, int);
    va_end(args);

    const long long pointerSize = static_cast<long long>(sizeof(void*));
    long long tableBytes = 0;
    long long entries = 1;
    for (int j = 0; j < ndim - 1; ++j) {
        entries = Product(entries, dims[j]);
        tableBytes = Sum(tableBytes, Product(pointerSize, entries));
    }
    long long elementBytes = elemSize;
    for (int j = 0; j < ndim; ++j) elementBytes = Product(elementBytes, dims[j]);

    // A negative dimension gives a negative size; it cannot be allocated either.
    const bool representable = tableBytes >= 0 && tableBytes <= INT_MAX && elementBytes >= 0 &&
                               elementBytes <= INT_MAX;
    const long long pad = representable ? (elemSize - tableBytes % elemSize) % elemSize : 0;
    const long long total = Sum(Sum(tableBytes, pad), elementBytes);

    char* block = nullptr;
    if (representable && total <= INT_MAX) block = static_cast<char*>(std::malloc(static_cast<std::size_t>(total)));
    if (!block) {
        // The true size, which reads as "%d" would when it fits 32 bits.
        std::fprintf(stdout, "Error allocating %d dim matrix of size %lld\n", ndim, total);
        std::free(dims);
        return nullptr;
    }

    // Each level's entries follow the previous level's; entry t of a level
    // points at entry t * d(j + 1) of the next level, the last level's at
    // the elements, which start after the padding.
    char** entry = reinterpret_cast<char**>(block);
    char* cursor = ndim > 1 ? block + pointerSize * dims[0] : block;
    long long count = 1;
    for (int j = 0; j < ndim - 1; ++j) {
        long long stride;
        if (j == ndim - 2) {
            cursor += pad;
            stride = static_cast<long long>(dims[j + 1]) * elemSize;
        } else {
            stride = static_cast<long long>(dims[j + 1]) * pointerSize;
        }
        for (long long t = 0; t < count * dims[j]; ++t) {
            *entry++ = cursor;
            cursor += stride;
        }
        count *= dims[j];
    }

    std::free(dims);
    return block;
}
