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
// of data/ on uniform random letters, key length unknown, the best score rose above the
// random figure by about 3.2 nats a letter at 60 letters, 2.3 at 100, 1.8 at 150, 1.4 at
// 200 and 0.8 at 500: about 3.2 (60 / n)^0.67. With the key given the search gets about
// 0.8 of that, with the alphabet given about 0.55, with both nothing.
inline double random_fit(std::size_t letters, bool key_given, bool alphabet_given) {
  if (letters == 0 || (key_given && alphabet_given)) return 0;
  const double share = key_given ? 0.8 : alphabet_given ? 0.55 : 1.0;
  return share * 3.2 * std::pow(60.0 / static_cast<double>(letters), 0.67);
}

// The score a letter a solution must reach: half the way from the random figure to the
// Russian one, and a third more above the random figure than a search gets on random
// letters. Real prose the model never saw scores about 0.7 of the way.
inline double russian_threshold(double russian, double random, std::size_t letters, bool key_given,
                                bool alphabet_given) {
  return random + std::max(0.5 * (russian - random), 1.3 * random_fit(letters, key_given, alphabet_given));
}

}  // namespace morvane::solver
