// Scaled sums and log-sum-exp.
#include "kernel/scaled_sum.h"

#include <algorithm>
#include <cmath>

namespace morvane {

long double scaled_sum(Row& logs) {
  long double largest = -INFINITY;
  for (const long double l : logs) largest = std::max(largest, l);
  if (largest == -INFINITY) {
    logs.fill(0);
    return kLetters;
  }
  long double sum = 0;
  for (long double& l : logs) {
    l -= largest;
    sum = std::exp(l) + sum;
  }
  return sum;
}

long double log_sum_exp(const Row& logs) {
  Row scaled = logs;
  long double largest = -INFINITY;
  for (const long double l : logs) largest = std::max(largest, l);
  if (largest == -INFINITY) return -INFINITY;
  return largest + std::log(scaled_sum(scaled));
}

}  // namespace morvane
