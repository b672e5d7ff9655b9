// Whether a solution looks like Russian: its score a letter against the model's figures
// for Russian text and for random letters, and against what a search makes of random
// letters of the same length.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace morvane::solver {

// A search fits its alphabet and key to the letters it has, so even random letters come
// out above the random figure, the more so the shorter the text. Measured with the model
// of data/ on uniform random letters (three texts a length, key length unknown), the best
// score rose above the random figure by 3.3 nats a letter on average at 60 letters, 2.5
// at 100, 2.0 at 150, 1.6 at 200, 1.25 at 300 and 0.85 at 500 (at most 3.4, 2.6, 2.2,
// 1.7, 1.35 and 0.9): about 3.3 (60 / n)^0.635. With the key given the search gets about
// 0.8 of that, with the alphabet given about 0.55, with both nothing. Real prose the
// model never saw, deciphered right, stands 3.1 to 3.6 above the random figure at any
// length from 100 letters on.
inline double random_fit(std::size_t letters, bool key_given, bool alphabet_given) {
  if (letters == 0 || (key_given && alphabet_given)) return 0;
  const double share = key_given ? 0.8 : alphabet_given ? 0.55 : 1.0;
  return share * 3.3 * std::pow(60.0 / static_cast<double>(letters), 0.635);
}

// The score a letter a solution must reach: half the way from the random figure to the
// Russian one, and clear of what a search gets on random letters by a quarter and 0.25
// nats more, so that random letters stay below it from about 100 letters on and real
// prose rises above it from about 120 on.
inline double russian_threshold(double russian, double random, std::size_t letters, bool key_given,
                                bool alphabet_given) {
  const double fit = random_fit(letters, key_given, alphabet_given);
  return random + std::max(0.5 * (russian - random), fit > 0 ? 1.25 * fit + 0.25 : 0.0);
}

}  // namespace morvane::solver
