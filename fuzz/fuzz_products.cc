// The repeated rounded products: every path must give the bits of the plain loop of
// long double multiplications. The first byte picks 1..3 rows; each row takes 2 bytes of
// steps (0..4096), a byte of flags (one bit a block of eight chains: start next to a power
// of two after a few products) and 10 bytes a chain (a significand and an exponent).
// Missing bytes read as 0.
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/products.h"
#include "analysis/tallies.h"
#include "fuzz/fuzz_util.h"

using namespace morvane;

namespace {

struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::uint64_t take(int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i, ++at) v |= static_cast<std::uint64_t>(at < size ? data[at] : 0) << (8 * i);
    return v;
  }
};

// A start whose product after 1..4 steps lies within some units of 2^-e, or a value of
// any significand and exponent down into the subnormals.
long double start_value(std::uint64_t significand, int exponent, bool near_power, double q) {
  if (!near_power) return std::ldexp(static_cast<long double>(significand), -exponent - 63);
  long double v = std::ldexp(1.0L, -(exponent % 16000));
  for (std::uint64_t k = 0; k <= significand % 4; ++k) v /= q;
  const int nudge = static_cast<int>((significand >> 8) % 65) - 32;
  for (int i = 0; i < std::abs(nudge); ++i) v = std::nextafter(v, nudge < 0 ? 0.0L : 2.0L);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in{data, size};
  std::array<double, kLetters> q;
  for (std::size_t b = 0; b < kLetters; ++b) q[b] = static_cast<double>(1.0L - freq_table[b]);
  const int rows = 1 + static_cast<int>(in.take(1) % 3);
  std::vector<Row> start(static_cast<std::size_t>(rows));
  std::vector<std::int64_t> steps(static_cast<std::size_t>(rows));
  for (int k = 0; k < rows; ++k) {
    steps[k] = static_cast<std::int64_t>(in.take(2) % 4097);
    const std::uint64_t flags = in.take(1);
    for (std::size_t b = 0; b < kLetters; ++b) {
      const std::uint64_t significand = in.take(8);
      const int exponent = static_cast<int>(in.take(2) % 16446);
      start[k][b] = start_value(significand, exponent, (flags >> (b / 8)) & 1, q[b]);
    }
  }
  std::vector<Row> want = start;
  for (int k = 0; k < rows; ++k)
    for (std::size_t b = 0; b < kLetters; ++b)
      for (std::int64_t s = 0; s < steps[k]; ++s) want[k][b] = want[k][b] * q[b];
  for (const ProductPath path : {ProductPath::vector, ProductPath::x87, ProductPath::portable}) {
    std::vector<Row> got = start;
    std::vector<ProductRun> runs;
    for (int k = 0; k < rows; ++k) runs.push_back({&got[k], steps[k]});
    repeat_rows(runs, q, path);
    for (int k = 0; k < rows; ++k)
      for (std::size_t b = 0; b < kLetters; ++b) FUZZ_CHECK(std::memcmp(&got[k][b], &want[k][b], 10) == 0);
  }
  return 0;
}
