// The index of coincidence of a column of letters: the chance that two of its letters,
// drawn without putting back, are the same, sum n_x (n_x - 1) / (n (n - 1)); and the
// columns of a trial key length, letter i in column i mod length.
//
// The batch solver computes it exactly from these. morvane's key-length screen
// (analysis/findkeylen.cc) keeps its own arithmetic: it adds the products in float, one
// letter at a time, and divides by the nominal column length, since its printed digits
// depend on every one of those roundings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/letters.h"

namespace morvane {

// The letter counts of each column of `letters` (indices 0..31) for key length `length`.
inline std::vector<Tally> column_tallies(const std::uint8_t* letters, std::size_t n, int length) {
  std::vector<Tally> tallies(static_cast<std::size_t>(length), Tally{});
  for (std::size_t i = 0; i < n; ++i) ++tallies[i % static_cast<std::size_t>(length)][letters[i] % kLetters];
  return tallies;
}

// The index of coincidence of one column's counts; 0 for a column of fewer than 2 letters.
inline double index_of_coincidence(const Tally& t) {
  std::int64_t n = 0, pairs = 0;
  for (const std::int64_t v : t) {
    n += v;
    pairs += v * (v - 1);
  }
  return n >= 2 ? static_cast<double>(pairs) / static_cast<double>(n * (n - 1)) : 0.0;
}

}  // namespace morvane
