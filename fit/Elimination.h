#pragma once
// Forward elimination of the normal equations, on the calling thread alone
// or with a second thread that takes a share of the rows of each pivot step.

namespace dopas::fit {

// How the row updates of the elimination are shared out.
struct EliminationThreads {
    int count = 1;  // 1: the calling thread alone; 2: with one more thread
    // A pivot step that updates fewer elements than this runs on the calling
    // thread alone: handing it over would cost more than it saves.
    long minSplitElements = 0;
};

// Below this degree the second thread costs about what it saves (FitBench,
// the triangle by size: a matrix that fits one core's cache is updated
// faster there than shared between two cores).
inline constexpr int kTwoThreadDegree = 400;
// Pivot steps of fewer elements than this (about 245 rows below the pivot)
// run on the calling thread alone.
inline constexpr long kMinSplitElements = 60000;

// What EliminateForward uses for degree m: two threads from kTwoThreadDegree
// on when the machine has two cores or more, otherwise one.
EliminationThreads EliminationThreadsFor(int m);

// Eliminates below the diagonal of the augmented matrix `a` (m + 1 rows,
// m + 2 columns, the last one the right-hand side), pivot column p = 0 to m:
// the pivot is the row of largest magnitude in column p over ALL rows, the
// current row p winning ties; rows are exchanged only when that row lies
// below p. Each row r > p with a non-zero A[r][p] becomes
// A[r][c] / A[r][p] * A[p][p] - A[p][c] for every column c >= p, which
// leaves A[r][p] exactly 0 (the row is scaled by A[p][p] / A[r][p]; the
// pivot is never a divisor). Throws EOverflow when a result overflows; the
// matrix is then left part-way. Uses EliminationThreadsFor(m).
void EliminateForward(double** a, int m);

// The same elimination with the row updates shared out as `threads` says.
// The rows of one pivot step are independent of each other and each row's
// operations run in the same order on whichever thread updates it, so the
// matrix is the same bit for bit for every thread count, and EOverflow is
// thrown for the same matrices at the same pivot step, on the calling
// thread once the second thread has left the matrix. After an overflow the
// part-way rows of that step may differ: on one thread the rows after the
// overflowing one are not updated, on two the other thread's share may be.
void EliminateForwardOn(double** a, int m, EliminationThreads threads);

}  // namespace dopas::fit
