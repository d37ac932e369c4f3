#pragma once
// Gives memory the program has freed back to the system.
//
// glibc keeps freed blocks in the arena of the thread that used them, and
// its dynamic mmap threshold rises after the first large block is freed, so
// the next large arrays of a computation (the accurate fit of 1000 points
// at a high degree takes tens of MB) come from an arena and stay resident
// after they are freed. malloc_trim releases the free pages of every arena.

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace dopas {

inline void ReturnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace dopas
