// Sums of 32 terms that may fall below the extended range: the plain sum where the terms
// are in range, else the sum of their exponentials scaled by the largest term, from their
// logarithms; and the cache every normalising sum is kept in.
#pragma once

#include <limits>

#include "base/letters.h"

namespace morvane {

// A normalising sum kept for what it was formed for (a column and a cipher letter, a
// column pair, a cipher letter). `scaled` marks a sum whose terms fell below the extended
// range: then `logs` hold their logarithms shifted so that the largest is 0, and `sum`
// the sum of their exponentials.
struct NormalisingCache {
  int first = -1;  // what the sum was formed for; -1: nothing yet
  int second = 0;
  long double sum = 0;
  bool scaled = false;
  Row logs{};
};

// Shifts logs so that the largest is 0 and returns the sum of their exponentials in
// order; 32 logarithms of -infinity count as 32 equal terms.
long double scaled_sum(Row& logs);

// The logarithm of the sum of the exponentials, scaled by the largest term.
long double log_sum_exp(const Row& logs);

// Sums 32 terms in letter order into `sum`. When the largest term is below the normal
// extended range the terms have underflowed: then `logs` (their logarithms, from
// log_of(b)) are shifted so that the largest is 0, `sum` adds their exponentials, and
// the result is true. The 32 normalised values are then exp(logs[b]) / sum.
template <class LogOf>
bool normalise(const Row& terms, long double& sum, Row& logs, LogOf&& log_of) {
  sum = 0;
  long double largest = 0;
  for (const long double t : terms) {
    sum = t + sum;
    if (t > largest) largest = t;
  }
  if (largest >= std::numeric_limits<long double>::min()) return false;
  for (int b = 0; b < kLetters; ++b) logs[static_cast<std::size_t>(b)] = log_of(b);
  sum = scaled_sum(logs);
  return true;
}

}  // namespace morvane
