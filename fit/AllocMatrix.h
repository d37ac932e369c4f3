#pragma once
// Arrays of any number of dimensions in one block: the pointer tables that
// allow repeated subscripts (a[i][j][k]) at the front, the elements behind
// them, so that one free() of the result releases the whole array.

// AllocMatrix(ndim, elemSize, d0, d1, ...): every argument an int. Returns
// the block (a pointer to the elements when ndim is 1, to the level-0
// pointer table otherwise), or null when ndim or elemSize is not positive or
// memory runs out; a failed allocation of the block writes
// "Error allocating %d dim matrix of size %d\n" to standard output.
void* AllocMatrix(int ndim, int elemSize, ...);
