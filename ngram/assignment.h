// The best one-to-one assignment of rows to columns of an n x n matrix (n letters, at
// most kMaxAlphabet).
#pragma once

#include <array>
#include <cstdint>

#include "base/letters.h"
#include "base/periodic.h"

namespace morvane::ngram {

using Gain32 = std::array<std::array<std::int32_t, kLetters>, kLetters>;
// The gains of an alphabet of up to kMaxAlphabet letters: rows and columns 0..n-1 used.
using Gain = std::array<std::array<std::int32_t, kMaxAlphabet>, kMaxAlphabet>;

// The column of each row that maximises the sum of the chosen gains, each column used
// once (Jonker and Volgenant's shortest augmenting paths); `total` receives the sum.
// The same matrix gives the same assignment on every run.
std::array<int, kLetters> best_assignment(const Gain32& gain, std::int64_t* total = nullptr);

// The same for the first n rows and columns of `gain` (entries from n on of the result 0).
std::array<int, kMaxAlphabet> best_assignment(const Gain& gain, int n, std::int64_t* total = nullptr);

}  // namespace morvane::ngram
