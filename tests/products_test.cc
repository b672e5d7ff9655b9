// The repeated rounded products: every path gives the bits of the plain loop of
// long double multiplications, for normal, subnormal and zero starts, and at the
// rounding ties that random values never reach.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

#include "base/frequencies.h"
#include "kernel/products.h"
#include "test_util.h"

namespace morvane::test {
namespace {

std::array<double, kLetters> factors() {
  std::array<double, kLetters> q;
  for (std::size_t b = 0; b < kLetters; ++b) q[b] = static_cast<double>(1.0L - freq_table[b]);
  return q;
}

Row literal(Row r, const std::array<double, kLetters>& q, std::int64_t steps) {
  for (std::size_t b = 0; b < kLetters; ++b)
    for (std::int64_t s = 0; s < steps; ++s) r[b] = r[b] * q[b];
  return r;
}


// Every test runs on each path; a path this processor cannot run is skipped, not run on
// another path in its place.
class RepeatedProducts : public ::testing::TestWithParam<ProductPath> {
 protected:
  void SetUp() override {
    if (GetParam() == ProductPath::vector && !vector_products_available())
      GTEST_SKIP() << "this processor has no AVX-512F: the vector lanes cannot run here";
  }

  static void expect_path(const Row& start, std::int64_t steps) {
    const auto q = factors();
    const Row want = literal(start, q, steps);
    Row got = start;
    repeat_row(got, q, steps, GetParam());
    for (std::size_t b = 0; b < kLetters; ++b)
      ASSERT_TRUE(same_bits(got[b], want[b]))
          << "chain " << b << " start " << start[b] << " steps " << steps << ": " << got[b] << " != " << want[b];
  }
};

long double with_significand(std::uint64_t m, int binary_exponent) {
  return std::ldexp(static_cast<long double>(m), binary_exponent - 63);
}

TEST_P(RepeatedProducts, RandomStartsOverTheWholeRange) {
  std::mt19937_64 gen(866);
  std::uniform_int_distribution<int> exponent(-16440, 0);
  for (int trial = 0; trial < 40; ++trial) {
    Row start;
    for (auto& v : start) v = with_significand(gen() | (1ULL << 63), exponent(gen));
    expect_path(start, 1 + static_cast<std::int64_t>(gen() % 3000));
  }
}

TEST_P(RepeatedProducts, ChainsThatCrossIntoSubnormalsAndComeToRest) {
  const long double near_bottom[] = {LDBL_MIN * 4, LDBL_MIN, LDBL_MIN / 3, LDBL_TRUE_MIN * 7, LDBL_TRUE_MIN, 0};
  for (const long double v : near_bottom) {
    Row start;
    start.fill(v);
    start[3] = 1;  // a chain far from the bottom in the same row
    expect_path(start, 700);
  }
  Row start;
  start.fill(with_significand(0xC000'0000'0000'0001ULL, -16300));
  expect_path(start, 5000);  // 80 binades down, through the subnormals to rest
}

// Significands whose exact product with the factor lies exactly half way between two
// representable results, for both positions of the rounding bit (Q = q * 2^37 is an
// integer for every factor 1 - p).
TEST_P(RepeatedProducts, TiesRoundToEven) {
  const auto q = factors();
  std::mt19937_64 gen(32);
  for (std::size_t b = 0; b < kLetters; ++b) {
    const auto big_q = static_cast<std::uint64_t>(std::ldexp(q[b], 37));
    const int zeros = __builtin_ctzll(big_q);
    const std::uint64_t odd = big_q >> zeros;
    std::uint64_t inverse = 1;  // odd * inverse = 1 modulo 2^64
    for (int i = 0; i < 6; ++i) inverse *= 2 - odd * inverse;
    int found = 0;
    for (int attempt = 0; attempt < 200 && found < 8; ++attempt) {
      const int k = attempt % 2 ? 37 : 36;
      const int bits = k - zeros;  // m * odd must be 2^(bits - 1) modulo 2^bits
      const std::uint64_t low = ((1ULL << (bits - 1)) * inverse) & ((1ULL << bits) - 1);
      const std::uint64_t m = ((gen() | (1ULL << 63)) & ~((1ULL << bits) - 1)) | low;
      __extension__ typedef unsigned __int128 Wide;
      const Wide product = static_cast<Wide>(m) * big_q;
      const bool top = (product >> 100) != 0;
      if (top != (k == 37)) continue;
      Row start;
      start.fill(1);
      start[b] = with_significand(m, -20);
      expect_path(start, 1);
      ++found;
    }
    EXPECT_GT(found, 0) << "no tie built for chain " << b;
  }
}

// Products that land within a few units of 53 bits of a power of two, from above and
// from below: there the vector lanes hand the block to the x87 unit.
TEST_P(RepeatedProducts, ProductsNextToAPowerOfTwo) {
  const auto q = factors();
  for (std::size_t b = 0; b < kLetters; ++b) {
    for (const int binade : {-1, -7, -300}) {
      const long double target = std::ldexp(1.0L, binade);
      const long double near = target / q[b];
      for (int offset = -40; offset <= 40; offset += 3) {
        Row start;
        start.fill(0.75L);
        start[b] = near;
        for (int k = 0; k < std::abs(offset); ++k)
          start[b] = std::nextafter(start[b], offset < 0 ? 0.0L : 2.0L);
        expect_path(start, 1 + std::abs(offset) % 5);
      }
    }
  }
}

// Starts whose fourth product passes a power of two, one unit of 64 bits apart: by then
// the low part of a lane has grown, and the lane must be marked a few units of 53 bits
// away from the power.
TEST_P(RepeatedProducts, FourthProductsAroundAPowerOfTwo) {
  const auto q = factors();
  Row base;
  for (std::size_t b = 0; b < kLetters; ++b) base[b] = std::ldexp(1.0L, -1) / (q[b] * q[b] * q[b] * q[b]);
  Row start = base;
  for (int k = 0; k < 30000; ++k) {
    for (auto& v : start) v = std::nextafter(v, 0.0L);
    expect_path(start, 4);
  }
  start = base;
  for (int k = 0; k < 30000; ++k) {
    for (auto& v : start) v = std::nextafter(v, 2.0L);
    expect_path(start, 4);
  }
}

// Long chains: the lanes are rescaled again and again on the way down 2,800 binades.
TEST_P(RepeatedProducts, LongChainsStayExact) {
  std::mt19937_64 gen(1251);
  Row start;
  for (auto& v : start) v = with_significand(gen() | (1ULL << 63), -1);
  expect_path(start, 20'000);
}

// Several rows of different lengths at once, as the likelihood table passes them: rows
// run in pairs, the longer one going on alone, and a row of no products stays as it is.
TEST_P(RepeatedProducts, RowsOfDifferentLengths) {
  const auto q = factors();
  std::mt19937_64 gen(15);
  std::vector<Row> start(7);
  for (auto& row : start)
    for (auto& v : row) v = with_significand(gen() | (1ULL << 63), -static_cast<int>(gen() % 16000));
  start[2].fill(0);
  start[4][9] = LDBL_TRUE_MIN * 3;
  const std::int64_t steps[] = {3001, 0, 2999, 1, 600, 3001, 517};
  std::vector<Row> got = start;
  std::vector<ProductRun> runs;
  for (std::size_t k = 0; k < got.size(); ++k) runs.push_back({&got[k], steps[k]});
  repeat_rows(runs, q, GetParam());
  for (std::size_t k = 0; k < got.size(); ++k) {
    const Row want = literal(start[k], q, steps[k]);
    for (std::size_t b = 0; b < kLetters; ++b) ASSERT_TRUE(same_bits(got[k][b], want[b])) << "row " << k << " chain " << b;
  }
}

std::string path_name(const ::testing::TestParamInfo<ProductPath>& info) {
  switch (info.param) {
    case ProductPath::best: return "best";
    case ProductPath::vector: return "vector";
    case ProductPath::x87: return "x87";
    case ProductPath::portable: return "portable";
  }
  return "unknown";
}

INSTANTIATE_TEST_SUITE_P(Paths, RepeatedProducts,
                         ::testing::Values(ProductPath::best, ProductPath::vector, ProductPath::x87, ProductPath::portable),
                         path_name);

// Factors that the vector lanes cannot take exactly go the x87 way, with the same bits.
TEST(RepeatedProductsFactors, FactorsOutsideTheVectorRange) {
  auto q = factors();
  EXPECT_TRUE(vector_takes(q));
  auto wide = q;
  wide[5] = 0.5;  // falls too fast between looks at the lanes
  auto fine = q;
  fine[7] = 1 - 0x1p-40;  // a bit below 2^-37
  for (const auto& f : {wide, fine}) {
    EXPECT_FALSE(vector_takes(f));
    Row start;
    start.fill(0.5L);
    Row got = start;
    repeat_row(got, f, 2000, ProductPath::vector);
    Row want = start;
    for (std::size_t b = 0; b < kLetters; ++b)
      for (int s = 0; s < 2000; ++s) want[b] = want[b] * f[b];
    for (std::size_t b = 0; b < kLetters; ++b) ASSERT_TRUE(same_bits(got[b], want[b])) << "chain " << b;
  }
}

}  // namespace
}  // namespace morvane::test
