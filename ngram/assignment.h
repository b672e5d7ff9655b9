// The best one-to-one assignment of rows to columns of a 32 x 32 matrix.
#pragma once

#include <array>
#include <cstdint>

#include "base/letters.h"

namespace morvane::ngram {

using Gain32 = std::array<std::array<std::int32_t, kLetters>, kLetters>;

// The column of each row that maximises the sum of the chosen gains, each column used
// once (Jonker and Volgenant's shortest augmenting paths); `total` receives the sum.
// The same matrix gives the same assignment on every run.
std::array<int, kLetters> best_assignment(const Gain32& gain, std::int64_t* total = nullptr);

}  // namespace morvane::ngram
