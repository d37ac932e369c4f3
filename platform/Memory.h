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

// Large blocks (128 KiB and up: the working arrays of a computation) are
// mapped on their own and unmapped when freed. Without a fixed threshold
// glibc raises it after the first such block is freed, and later ones come
// from an arena, where they stay resident after they are freed until a
// malloc_trim gives their pages back. Called once at start-up.
inline void ReturnLargeBlocksAtOnce() {
#if defined(__GLIBC__)
    constexpr int kLargeBlock = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
}

// Releases the free pages of every arena (small blocks freed after a
// computation).
inline void ReturnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace dopas
