// The paths of the repeated products, shared between the x87 and the vector files.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "kernel/products.h"

namespace morvane::detail {

// A chain that goes on from `value` for `steps` products into `out`.
struct LooseChain {
  long double value;
  double q;
  std::int64_t steps;
  long double* out;
};

// Runs chains on the x87 unit (or plain loops), seven at a time, each with its own
// number of products; a chain that its factor no longer changes (zero, or a subnormal
// that its factor leaves as it is) stops there, since it would stay so to the end.
void finish_chains(std::span<const LooseChain> chains, bool x87);

// The vector path: all runs, handing on the chains that come near the subnormal range
// of the extended format, or start there, to `loose`.
void repeat_rows_vector(std::span<const ProductRun> runs, const std::array<double, kLetters>& q,
                        std::vector<LooseChain>& loose);

bool cpu_has_avx512();

}  // namespace morvane::detail
