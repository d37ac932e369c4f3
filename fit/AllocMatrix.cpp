#include "fit/AllocMatrix.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void* AllocMatrix(int ndim, int elemSize, ...) {
    if (ndim <= 0 || elemSize <= 0) return nullptr;

    int* dims = static_cast<int*>(std::malloc(sizeof(int) * static_cast<std::size_t>(ndim)));
    if (!dims) return nullptr;
    va_list args;
    va_start(args, elemSize);
    for (int i = 0; i < ndim; ++i) dims[i] = va_arg(args, int);
    va_end(args);

    // Sizes are 32-bit signed, as the callers keep them small enough.
    const int pointerSize = static_cast<int>(sizeof(void*));
    int tableBytes = 0;
    int entries = 1;
    for (int j = 0; j < ndim - 1; ++j) {
        entries *= dims[j];
        tableBytes += pointerSize * entries;
    }
    const int pad = (elemSize - tableBytes % elemSize) % elemSize;
    int elementBytes = elemSize;
    for (int j = 0; j < ndim; ++j) elementBytes *= dims[j];
    const int total = tableBytes + pad + elementBytes;

    char* block = static_cast<char*>(std::malloc(static_cast<std::size_t>(total)));
    if (!block) {
        std::fprintf(stdout, "Error allocating %d dim matrix of size %d\n", ndim, total);
        std::free(dims);
        return nullptr;
    }

    // Each level's entries follow the previous level's; entry t of a level
    // points at entry t * d(j + 1) of the next level, the last level's at
    // the elements, which start after the padding.
    char** entry = reinterpret_cast<char**>(block);
    char* cursor = block + static_cast<std::ptrdiff_t>(pointerSize) * dims[0];
    int count = 1;
    for (int j = 0; j < ndim - 1; ++j) {
        int stride;
        if (j == ndim - 2) {
            cursor += pad;
            stride = dims[j + 1] * elemSize;
        } else {
            stride = dims[j + 1] * pointerSize;
        }
        for (int t = 0; t < count * dims[j]; ++t) {
            *entry++ = cursor;
            cursor += stride;
        }
        count *= dims[j];
    }

    std::free(dims);
    return block;
}
