#pragma once
// Forward elimination of the normal equations.

namespace dopas::fit {

// Eliminates below the diagonal of the augmented matrix `a` (m + 1 rows,
// m + 2 columns, the last one the right-hand side), pivot column p = 0 to m:
// the pivot is the row of largest magnitude in column p over ALL rows, the
// current row p winning ties; rows are exchanged only when that row lies
// below p. Each row r > p with a non-zero A[r][p] becomes
// A[r][c] / A[r][p] * A[p][p] - A[p][c] for every column c >= p, which
// leaves A[r][p] exactly 0 (the row is scaled by A[p][p] / A[r][p]; the
// pivot is never a divisor). Throws EOverflow when a result overflows; the
// matrix is then left part-way.
void EliminateForward(double** a, int m);

}  // namespace dopas::fit
