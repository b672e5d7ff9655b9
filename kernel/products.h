// Repeated rounded products: the inner loop of the likelihoods. Each chain is multiplied
// by its own factor again and again, every product rounded to the extended format as a
// plain loop of long double multiplications would round it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/letters.h"

namespace morvane {

enum class ProductPath {
  best,      // the fastest that this processor has
  vector,    // AVX-512 lanes holding each chain as two doubles; else as x87
  x87,       // the x87 unit, seven chains at a time
  portable,  // plain long double loops
};

// One row of 32 chains, each to be multiplied `steps` more times by its factor.
struct ProductRun {
  Row* row;
  std::int64_t steps;
};

// Multiplies r[b] by q[b] `steps` times for each of the 32 chains of every run. Every
// path gives the same bits as `for (s < steps) r[b] = r[b] * q[b];`.
void repeat_rows(std::span<const ProductRun> runs, const std::array<double, kLetters>& q,
                 ProductPath path = ProductPath::best);
void repeat_row(Row& r, const std::array<double, kLetters>& q, std::int64_t steps,
                ProductPath path = ProductPath::best);

// Whether this processor runs the vector path, and whether it takes these factors:
// each in [0.9, 1) with no bit below 2^-37, as 1 - p is for a float p in [2^-14, 0.1].
bool vector_products_available();
bool vector_takes(const std::array<double, kLetters>& q);

}  // namespace morvane
