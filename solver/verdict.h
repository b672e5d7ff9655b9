// Whether a solution looks like Russian: its score a letter against the model's figures
// for Russian text and for random letters.
#pragma once

#include <cstddef>

namespace morvane::solver {

// The share of the way from the random figure to the Russian one that a solution's score
// must reach. A search fits its alphabet and key to the sample, so even random letters
// come out scoring above the random figure; the bar sits well above where they end.
inline constexpr double kRussianShare = 0.7;

// True when `score` (nats a letter) looks like Russian under a model whose figures for
// Russian text and random letters are `russian` and `random`.
inline bool looks_like_russian(double score, double russian, double random) {
  return score >= random + kRussianShare * (russian - random);
}

}  // namespace morvane::solver
