// Repeated rounded products on the x87 unit, and the choice of path.
#include "kernel/products.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/products_impl.h"

namespace morvane {

namespace {

// Multiplies each of W chains by its own factor `steps` times, one rounded product at a
// time.
template <int W>
void multiply_chains(long double* v, const double* q, std::int64_t steps) {
  for (std::int64_t s = 0; s < steps; ++s) {
#pragma GCC unroll 4
    for (int i = 0; i < W; ++i) v[i] = v[i] * q[i];
  }
}

#if defined(__x86_64__)
// Seven chains held on the x87 register stack at once, each multiplied by its factor
// from memory: the same rounded products, with seven multiplications in flight.
void multiply_seven(long double* v, const double* q, std::int64_t steps) {
  if (steps <= 0) return;
  asm volatile(
      "fldt 96(%[v])\n\t fldt 80(%[v])\n\t fldt 64(%[v])\n\t fldt 48(%[v])\n\t"
      "fldt 32(%[v])\n\t fldt 16(%[v])\n\t fldt 0(%[v])\n"
      "1:\n\t"
      "fldl 0(%[q])\n\t fmulp %%st, %%st(1)\n\t"
      "fldl 8(%[q])\n\t fmulp %%st, %%st(2)\n\t"
      "fldl 16(%[q])\n\t fmulp %%st, %%st(3)\n\t"
      "fldl 24(%[q])\n\t fmulp %%st, %%st(4)\n\t"
      "fldl 32(%[q])\n\t fmulp %%st, %%st(5)\n\t"
      "fldl 40(%[q])\n\t fmulp %%st, %%st(6)\n\t"
      "fldl 48(%[q])\n\t fmulp %%st, %%st(7)\n\t"
      "dec %[n]\n\t jnz 1b\n\t"
      "fstpt 0(%[v])\n\t fstpt 16(%[v])\n\t fstpt 32(%[v])\n\t fstpt 48(%[v])\n\t"
      "fstpt 64(%[v])\n\t fstpt 80(%[v])\n\t fstpt 96(%[v])"
      : [n] "+r"(steps)
      : [v] "r"(v), [q] "r"(q)
      : "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}
#endif

}  // namespace

namespace detail {

void finish_chains(std::span<const LooseChain> chains, bool x87) {
  constexpr int kSlots = 7;
  constexpr std::int64_t kRound = 256;
  alignas(16) long double v[kSlots];
  double q[kSlots];
  std::int64_t left[kSlots];
  long double* out[kSlots];
  auto empty = [&](int i) {
    v[i] = 0;
    q[i] = 0.5;
    left[i] = 0;
    out[i] = nullptr;
  };
  for (int i = 0; i < kSlots; ++i) empty(i);
  std::size_t next = 0;
  for (;;) {
    int busy = 0;
    std::int64_t n = kRound;
    for (int i = 0; i < kSlots; ++i) {
      while (out[i] == nullptr && next < chains.size()) {
        const LooseChain& c = chains[next++];
        if (c.steps <= 0 || c.value * c.q == c.value) {
          *c.out = c.value;  // nothing would change it
          continue;
        }
        v[i] = c.value;
        q[i] = c.q;
        left[i] = c.steps;
        out[i] = c.out;
      }
      if (out[i] == nullptr) continue;
      ++busy;
      n = std::min(n, left[i]);
    }
    if (busy == 0) return;
#if defined(__x86_64__)
    if (x87) multiply_seven(v, q, n); else multiply_chains<kSlots>(v, q, n);
#else
    (void)x87;
    multiply_chains<kSlots>(v, q, n);
#endif
    for (int i = 0; i < kSlots; ++i) {
      if (out[i] == nullptr) continue;
      left[i] -= n;
      if (left[i] == 0 || v[i] * q[i] == v[i]) {
        *out[i] = v[i];
        empty(i);
      }
    }
  }
}

}  // namespace detail

bool vector_products_available() { return detail::cpu_has_avx512(); }

bool vector_takes(const std::array<double, kLetters>& q) {
  return std::all_of(q.begin(), q.end(), [](double f) {
    const double scaled = std::ldexp(f, 37);
    return f >= 0.9 && f < 1 && scaled == std::floor(scaled);
  });
}

void repeat_rows(std::span<const ProductRun> runs, const std::array<double, kLetters>& q, ProductPath path) {
  std::vector<detail::LooseChain> chains;
  if ((path == ProductPath::best || path == ProductPath::vector) && vector_products_available() && vector_takes(q)) {
    detail::repeat_rows_vector(runs, q, chains);  // leaves the chains it hands on
  } else {
    for (const ProductRun& run : runs)
      for (std::size_t b = 0; b < kLetters; ++b) chains.push_back({(*run.row)[b], q[b], run.steps, &(*run.row)[b]});
  }
  detail::finish_chains(chains, path != ProductPath::portable);
}

void repeat_row(Row& r, const std::array<double, kLetters>& q, std::int64_t steps, ProductPath path) {
  const ProductRun run{&r, steps};
  repeat_rows(std::span(&run, 1), q, path);
}

}  // namespace morvane
