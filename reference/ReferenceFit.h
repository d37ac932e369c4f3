#pragma once
// A literal implementation of the computation, step by step in the
// specified order (every power recomputed by repeated multiplication, every
// operation checked as it is made), to compare the engine with.

#include "fit/Fit.h"

namespace reference {

// The same value as dopas::fit::RunFit, for the same texts.
dopas::fit::FitRun RunFit(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts, int degree,
                          char decimalSeparator);

// The forward elimination alone, on an (m + 1) x (m + 2) augmented matrix.
void EliminateForward(double** a, int m);

}  // namespace reference
