// The best one-to-one assignment of rows to columns of a small square matrix.
#pragma once

#include <array>

#include "base/letters.h"

namespace morvane::ngram {

using Matrix32 = std::array<std::array<double, kLetters>, kLetters>;

// The column of each row that maximises the sum of the chosen entries, each column used
// once (the Hungarian method, O(32^3)); ties go the same way on every run.
std::array<int, kLetters> best_assignment(const Matrix32& gain, double* total = nullptr);

}  // namespace morvane::ngram
