// Repeated rounded products in AVX-512 lanes, bit for bit those of the x87 unit.
//
// A chain's value, an extended number with a 64-bit significand, is held scaled by a
// power of two as the exact sum h + l of two doubles. Multiplying it by a factor q of at
// most 37 significant bits and rounding to 64 bits takes these exact steps:
//   p = h q rounded to 53 bits; e = h q - p (a fused multiply-subtract, exact);
//   t = l q + e (fused, exact: at most 51 bits wide);
//   the exact product is p + t, and p is a multiple of 2^11 units of the 64-bit grid of
//   its binade, so rounding p + t to that grid is p + (t rounded to the grid); t is
//   rounded by adding and taking off 1.5 * 2^52 units, which rounds half to even.
// This holds while p + t stays in the binade of p. A p within 8 units of 53 bits of a
// power of two might leave it; such a lane is marked, and its block of products is done
// again on the x87 unit. Every four products the pair is put back as h = h + l rounded,
// l the exact rest, so that l stays below 3 units of 53 bits and t exact.
//
// Lanes are rescaled by 2^600 as they fall, which changes no rounding while the true
// value is normal; a chain that comes within 320 binades of the subnormal range, where
// the extended format rounds to a fixed grid, is handed on to the x87 unit.
#include "kernel/products_impl.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace morvane::detail {

namespace {

constexpr int kRowLanes = kLetters;
constexpr int kMaxVectors = 8;
constexpr int kMaxLanes = 8 * kMaxVectors;
constexpr int kBlock = 2048;  // products between looks at the lanes; q >= 0.9 loses < 312 binades
constexpr int kHandOnBelow = -16382 + 320;  // binary exponent of the true value
constexpr double kRescaleBelow = 0x1p-300;
constexpr int kRescale = 600;

struct Lanes {
  alignas(64) double h[kMaxLanes];
  alignas(64) double l[kMaxLanes];
  alignas(64) double q[kRowLanes];  // lane i takes q[i % 32]: the rows share their factors
  int scale[kMaxLanes];  // the chain's value is (h + l) * 2^-scale
  std::int64_t left[kMaxLanes];
  long double* out[kMaxLanes];
  bool live[kMaxLanes];
};

int binary_exponent(double h) {
  std::uint64_t bits;
  std::memcpy(&bits, &h, sizeof bits);
  return static_cast<int>((bits >> 52) & 0x7FF) - 1023;
}

long double value_of(const Lanes& s, int i) {
  return std::ldexp(static_cast<long double>(s.h[i]) + static_cast<long double>(s.l[i]), -s.scale[i]);
}

constexpr int kRowVectors = kRowLanes / 8;

// One rounded product on each of V vectors of lanes; the rows of a block share their
// factors, so vector v takes q[v % 4].
template <int V>
[[gnu::target("avx512f"), gnu::always_inline]] inline void product_step(__m512d (&h)[V], __m512d (&l)[V],
                                                                         const __m512d (&q)[kRowVectors],
                                                                         __m512i& nearness) {
  const __m512i exponent_bits = _mm512_set1_epi64(0x7FF0'0000'0000'0000LL);
  const __m512i eight = _mm512_set1_epi64(8);
  const __m512i far_bits = _mm512_set1_epi64(0x000F'FFFF'FFFF'FFF0LL);
  const __m512d half_grid = _mm512_set1_pd(0x1.8p-11);  // 1.5 * 2^52 units of 64 bits
#pragma GCC unroll 8
  for (int v = 0; v < V; ++v) {
    const __m512d f = q[v % kRowVectors];
    const __m512d p = _mm512_mul_pd(h[v], f);
    const __m512d e = _mm512_fmsub_pd(h[v], f, p);
    const __m512d t = _mm512_fmadd_pd(l[v], f, e);
    const __m512i bits = _mm512_castpd_si512(p);
    const __m512d power = _mm512_castsi512_pd(_mm512_and_si512(bits, exponent_bits));
    const __m512d rounded = _mm512_fmadd_pd(power, half_grid, t);
    l[v] = _mm512_fnmadd_pd(power, half_grid, rounded);
    h[v] = p;
    // 0 where the 52 significand bits of p are within 8 of all zeros or all ones
    nearness = _mm512_mask_min_epu64(nearness, 0xFF, nearness,
                                      _mm512_and_si512(_mm512_add_epi64(bits, eight), far_bits));
  }
}

// h + l rounded to 53 bits, and l the exact rest.
template <int V>
[[gnu::target("avx512f"), gnu::always_inline]] inline void renormalise(__m512d (&h)[V], __m512d (&l)[V]) {
#pragma GCC unroll 8
  for (int v = 0; v < V; ++v) {
    const __m512d sum = _mm512_add_pd(h[v], l[v]);
    l[v] = _mm512_sub_pd(l[v], _mm512_sub_pd(sum, h[v]));
    h[v] = sum;
  }
}

// `steps` products on the first 8V lanes. Returns the lane positions 0..7 at which a
// lane of some vector came near a power of two, one bit each.
template <int V>
[[gnu::target("avx512f")]] unsigned multiply_block(Lanes& s, int steps) {
  __m512d h[V], l[V], q[kRowVectors];
  __m512i nearness = _mm512_set1_epi64(-1);
#pragma GCC unroll 8
  for (int v = 0; v < V; ++v) {
    h[v] = _mm512_load_pd(s.h + 8 * v);
    l[v] = _mm512_load_pd(s.l + 8 * v);
  }
  for (int v = 0; v < kRowVectors; ++v) q[v] = _mm512_load_pd(s.q + 8 * v);
  int k = 0;
  for (; k + 4 <= steps; k += 4) {
    product_step<V>(h, l, q, nearness);
    product_step<V>(h, l, q, nearness);
    product_step<V>(h, l, q, nearness);
    product_step<V>(h, l, q, nearness);
    renormalise<V>(h, l);
  }
  if (k < steps) {
    for (; k < steps; ++k) product_step<V>(h, l, q, nearness);
    renormalise<V>(h, l);
  }
#pragma GCC unroll 8
  for (int v = 0; v < V; ++v) {
    _mm512_store_pd(s.h + 8 * v, h[v]);
    _mm512_store_pd(s.l + 8 * v, l[v]);
  }
  return _mm512_cmpeq_epi64_mask(nearness, _mm512_setzero_si512());
}

void hand_on(Lanes& s, int i, long double value, std::vector<LooseChain>& loose) {
  loose.push_back({value, s.q[i % kRowLanes], s.left[i], s.out[i]});
  s.live[i] = false;
}

// Puts the 32 chains of a run into lanes [base, base + 32).
void load_run(Lanes& s, int base, const ProductRun& run, std::vector<LooseChain>& loose) {
  for (int b = 0; b < kRowLanes; ++b) {
    const int i = base + b;
    long double& x = (*run.row)[static_cast<std::size_t>(b)];
    s.out[i] = &x;
    s.left[i] = run.steps;
    s.h[i] = 1;
    s.l[i] = 0;
    s.scale[i] = 0;
    if (!(x > 0 && std::isfinite(x)) || std::ilogb(x) < kHandOnBelow) {
      hand_on(s, i, x, loose);
      continue;
    }
    s.scale[i] = -std::ilogb(x) - 1;
    const long double scaled = std::ldexp(x, s.scale[i]);
    s.h[i] = static_cast<double>(scaled);
    s.l[i] = static_cast<double>(scaled - static_cast<long double>(s.h[i]));
    s.live[i] = true;
  }
}

// Writes out the live lanes among the first `lanes` that have no products left.
void store_finished(Lanes& s, int lanes) {
  for (int i = 0; i < lanes; ++i)
    if (s.live[i] && s.left[i] == 0) {
      *s.out[i] = value_of(s, i);
      s.live[i] = false;
    }
}

// Runs the first 8V lanes `steps` products on.
template <int V>
void run_lanes(Lanes& s, std::int64_t steps, std::vector<LooseChain>& loose) {
  constexpr int kLanes = 8 * V;
  for (std::int64_t done = 0; done < steps;) {
    if (std::none_of(s.live, s.live + kLanes, [](bool b) { return b; })) return;
    const int n = static_cast<int>(std::min<std::int64_t>(kBlock, steps - done));
    alignas(64) double h0[kLanes];
    alignas(64) double l0[kLanes];
    std::memcpy(h0, s.h, sizeof h0);
    std::memcpy(l0, s.l, sizeof l0);
    const unsigned marked = multiply_block<V>(s, n);
    for (int i = 0; i < kLanes; ++i) {
      if ((marked >> (i % 8) & 1) && s.live[i]) {
        // The block again on the x87 unit; the scaled value is normal throughout.
        long double x = static_cast<long double>(h0[i]) + static_cast<long double>(l0[i]);
        for (int k = 0; k < n; ++k) x = x * s.q[i % kRowLanes];
        s.h[i] = static_cast<double>(x);
        s.l[i] = static_cast<double>(x - static_cast<long double>(s.h[i]));
      }
      if (s.h[i] < kRescaleBelow) {
        s.h[i] = std::ldexp(s.h[i], kRescale);
        s.l[i] = std::ldexp(s.l[i], kRescale);
        s.scale[i] += kRescale;
      }
      if (!s.live[i]) continue;
      s.left[i] -= n;
      if (binary_exponent(s.h[i]) - s.scale[i] < kHandOnBelow) hand_on(s, i, value_of(s, i), loose);
    }
    done += n;
  }
}

}  // namespace

bool cpu_has_avx512() { return __builtin_cpu_supports("avx512f"); }

void repeat_rows_vector(std::span<const ProductRun> runs, const std::array<double, kLetters>& q,
                        std::vector<LooseChain>& loose) {
  std::vector<ProductRun> order;
  for (const ProductRun& r : runs)
    if (r.steps > 0) order.push_back(r);
  // Rows of nearly the same length run in pairs, eight vectors at once; the longer of
  // a pair then goes on alone.
  std::stable_sort(order.begin(), order.end(), [](const ProductRun& a, const ProductRun& b) { return a.steps > b.steps; });
  Lanes s{};
  std::copy(q.begin(), q.end(), s.q);
  for (std::size_t k = 0; k < order.size(); k += 2) {
    const ProductRun& first = order[k];
    std::int64_t together = 0;
    if (k + 1 < order.size()) {
      const ProductRun& second = order[k + 1];
      together = second.steps;
      load_run(s, 0, first, loose);
      load_run(s, kRowLanes, second, loose);
      run_lanes<8>(s, together, loose);
      store_finished(s, 2 * kRowLanes);
    } else {
      load_run(s, 0, first, loose);
    }
    run_lanes<4>(s, first.steps - together, loose);
    store_finished(s, kRowLanes);
  }
}

}  // namespace morvane::detail

#else

namespace morvane::detail {

bool cpu_has_avx512() { return false; }

void repeat_rows_vector(std::span<const ProductRun>, const std::array<double, kLetters>&, std::vector<LooseChain>&) {}

}  // namespace morvane::detail

#endif
