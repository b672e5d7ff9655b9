// The column-pair shift table: its console texts, the pairs it fills, the probabilities
// they hold, and the fast fill against the literal shift_prob.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis/shift_table.h"
#include "analysis/tallies.h"
#include "dialogue/shift_table.h"
#include "dialogue/tallies.h"
#include "platform/console.h"
#include "test_util.h"
#include "reference/reference.h"

namespace morvane::test {
namespace {

const std::string kOpening = cp(
    "\n\n*** Нахождение ключевого слова ***\n        \n"
    "Начато заполнение массива вероятностями для возможных сдвигов\n\n"
    "Сейчас считаются вероятности для столбцов ");
const std::string kClosing = cp("\n\nЗаполнение завершено.\nЧтобы начать поиск слова нажмите любую кнопку...\n");

// Letter indices drawn with the standard letter frequencies.
std::vector<int> random_plain(std::size_t letters, unsigned stream) {
  std::mt19937 rng(stream);
  std::discrete_distribution<int> pick(freq_table.begin(), freq_table.end());
  std::vector<int> v(letters);
  for (int& p : v) p = pick(rng);
  return v;
}

// The Vigenère rule over an alphabet: plain p under key letter k gives alph[(p + k) mod 32].
// Blanks and line ends fall between groups of letters, as in a text.
std::string encipher(const std::vector<int>& plain, const std::vector<int>& key,
                     const std::vector<int>& alph) {
  std::string s;
  for (std::size_t n = 0; n < plain.size(); ++n) {
    const int k = key[n % key.size()];
    s += static_cast<char>(0x80 + alph[static_cast<std::size_t>((plain[n] + k) % 32)]);
    if (n % 7 == 6) s += n % 70 == 69 ? '\n' : ' ';
  }
  return s;
}

std::vector<int> identity_alphabet() {
  std::vector<int> a(32);
  for (int i = 0; i < 32; ++i) a[static_cast<std::size_t>(i)] = i;
  return a;
}

std::vector<int> mixed_alphabet(unsigned stream) {
  std::vector<int> a = identity_alphabet();
  std::mt19937 rng(stream);
  std::shuffle(a.begin(), a.end(), rng);
  return a;
}

class ShiftTableTest : public ConsoleTest {
 protected:
  // A ciphertext of `letters` random letters under a random key of key_len letters,
  // tallied for key_len columns.
  void random_cipher(std::size_t letters, int key_len, unsigned stream) {
    open_source(random_cipher_text(letters, key_len, stream));
    g.key_len = key_len;
    build_tallies();
  }

  static std::string random_cipher_text(std::size_t letters, int key_len, unsigned stream) {
    std::mt19937 rng(stream + 1000);
    std::vector<int> key(static_cast<std::size_t>(key_len));
    for (int& k : key) k = static_cast<int>(rng() % 32);
    return encipher(random_plain(letters, stream), key, mixed_alphabet(stream));
  }

  void fill() {
    answers("\n");
    fill_shift_table();
  }

  // The weight of shift s for columns 0 and 1, from the prepared posteriors: the
  // product over cipher letters of the agreements, each stored as a double.
  static double weight_from_posteriors(int s) {
    double product = 1.0;
    for (std::size_t x = 0; x < 32; ++x) {
      const Row& a = g.likelihoods.posteriors_of(g.col_tally[0][x]);
      const Row& b = g.likelihoods.posteriors_of(g.col_tally[1][x]);
      double sum = 0.0;
      for (int p = 0; p < 32; ++p)
        sum = static_cast<double>(a[static_cast<std::size_t>(p)] * b[static_cast<std::size_t>((p - s + 32) % 32)] + sum);
      product = static_cast<double>(static_cast<long double>(sum) * product);
    }
    return product;
  }

  long double pair_sum(int i, int j) {
    long double sum = 0;
    for (int s = 0; s < 32; ++s) sum += g.shift_table[i][j][s];
    return sum;
  }
};

TEST_F(ShiftTableTest, KeyLengthOneFillsNothingAndStillWaitsForAKey) {
  open_source(cp("ПРИВЕТ МИР"));
  g.key_len = 1;
  build_tallies();
  answers("x\nq\n");
  fill_shift_table();
  EXPECT_EQ(out(), kOpening + kClosing);
  for (const auto& plane : g.shift_table)
    for (const auto& row : plane)
      for (const long double v : row) ASSERT_EQ(v, 0.0L);
  EXPECT_EQ(read_key(), 'q') << "the key wait takes exactly one answer line";
}

// Every pair i < j is shown in order, and the cursor always steps back exactly five
// columns, also after the wider text of two-digit column numbers.
TEST_F(ShiftTableTest, ShowsEveryPairAndStepsBackFiveColumns) {
  const std::string back = "\b\b\b\b\b";
  std::string progress_of_12;  // 66 pairs, the last ten with two-digit numbers
  for (int i = 0; i < 11; ++i)
    for (int j = i + 1; j < 12; ++j) progress_of_12 += std::to_string(i) + cp(" и ") + std::to_string(j) + back;
  struct Case {
    int key_len;
    std::string progress;
  };
  const Case cases[] = {
      {2, cp("0 и 1") + back},
      {3, cp("0 и 1") + back + cp("0 и 2") + back + cp("1 и 2") + back},
      {12, progress_of_12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key_len);
    TearDown();
    SetUp();
    random_cipher(40 * static_cast<std::size_t>(c.key_len), c.key_len, 7);
    fill();
    EXPECT_EQ(out(), kOpening + c.progress + kClosing);
  }
}

TEST_F(ShiftTableTest, EveryFilledPairIsADistribution) {
  for (const int key_len : {2, 5, 15}) {
    SCOPED_TRACE(key_len);
    TearDown();
    SetUp();
    random_cipher(300 * static_cast<std::size_t>(key_len), key_len, 11 + static_cast<unsigned>(key_len));
    fill();
    for (int i = 0; i < key_len - 1; ++i)
      for (int j = i + 1; j < key_len; ++j) {
        for (int s = 0; s < 32; ++s) {
          ASSERT_GE(g.shift_table[i][j][s], 0.0L) << i << " " << j << " " << s;
          ASSERT_LE(g.shift_table[i][j][s], 1.0L) << i << " " << j << " " << s;
        }
        EXPECT_NEAR(static_cast<double>(pair_sum(i, j)), 1.0, 1e-15) << i << " " << j;
      }
    // Entries outside i < j < key_len are never written.
    for (int i = 0; i < kMaxKeyLen; ++i)
      for (int j = 0; j < kMaxKeyLen; ++j)
        if (!(i < j && j < key_len)) {
          for (int s = 0; s < 32; ++s) ASSERT_EQ(g.shift_table[i][j][s], 0.0L) << i << " " << j;
        }
  }
}

TEST_F(ShiftTableTest, IdenticalColumnsFavourShiftZero) {
  // Each letter twice in a row: for key length 2 both columns get the same tallies;
  // for key length 4, columns 0 and 1 and columns 2 and 3 do.
  for (const unsigned stream : {3u, 4u, 5u}) {
    for (const int key_len : {2, 4}) {
      SCOPED_TRACE(testing::Message() << "stream " << stream << " key_len " << key_len);
      TearDown();
      SetUp();
      std::string text;
      for (const int p : random_plain(400, stream)) text += std::string(2, static_cast<char>(0x80 + p));
      open_source(text);
      g.key_len = key_len;
      build_tallies();
      fill();
      for (int i = 0; i + 1 < key_len; i += 2) {
        ASSERT_EQ(g.col_tally[static_cast<std::size_t>(i)], g.col_tally[static_cast<std::size_t>(i + 1)]);
        for (int s = 1; s < 32; ++s)
          EXPECT_GE(g.shift_table[i][i + 1][0], g.shift_table[i][i + 1][s]) << "pair " << i << " shift " << s;
      }
    }
  }
}

// The shift of a pair is column j's key letter minus column i's, modulo 32: on a long
// text it is the most probable entry, whichever way round the letters are.
TEST_F(ShiftTableTest, TrueRelativeShiftIsTheMostProbable) {
  struct Case {
    std::vector<int> key;
  };
  for (const Case& c : {Case{{2, 6}}, Case{{6, 2}}, Case{{0, 31, 17}}}) {
    TearDown();
    SetUp();
    const int key_len = static_cast<int>(c.key.size());
    open_source(encipher(random_plain(6000 * c.key.size(), 21), c.key, mixed_alphabet(22)));
    g.key_len = key_len;
    build_tallies();
    fill();
    for (int i = 0; i < key_len - 1; ++i)
      for (int j = i + 1; j < key_len; ++j) {
        const int truth = (c.key[static_cast<std::size_t>(j)] - c.key[static_cast<std::size_t>(i)] + 32) % 32;
        int best = 0;
        for (int s = 1; s < 32; ++s)
          if (g.shift_table[i][j][s] > g.shift_table[i][j][best]) best = s;
        EXPECT_EQ(best, truth) << "pair " << i << " " << j;
      }
  }
}

// The table that fill_shift_table builds from the prepared posteriors is, entry for
// entry and bit for bit, what the literal shift_prob (with its own caches) gives.
TEST_F(ShiftTableTest, FastFillEqualsLiteralShiftProb) {
  struct Case {
    const char* name;
    std::string text;
    int key_len;
  };
  const Case cases[] = {
      {"300 random letters, key of 2", random_cipher_text(300, 2, 31), 2},
      {"700 random letters, key of 3", random_cipher_text(700, 3, 32), 3},
      {"900 random letters, key of 4", random_cipher_text(900, 4, 33), 4},
      {"1000 random letters, key of 5", random_cipher_text(1000, 5, 34), 5},
      {"the story 2000, key of 5", story_cipher(2000, 5).text, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    open_source(c.text);
    g.key_len = c.key_len;
    build_tallies();
    fill();
    for (int i = 0; i < c.key_len - 1; ++i)
      for (int j = i + 1; j < c.key_len; ++j)
        for (int s = 0; s < 32; ++s) {
          const long double literal = ref::shift_prob(i, j, s);
          ASSERT_FALSE(std::isnan(literal));
          ASSERT_TRUE(same_bits(g.shift_table[i][j][s], literal))
              << "pair " << i << " " << j << " shift " << s << ": " << g.shift_table[i][j][s] << " " << literal;
        }
  }
}

// Two long columns of very different letters (20,000 each): no shift explains one by
// the other, and every one of the 32 weights falls below the range of a double.
struct UnderflowCase {
  const char* name;
  std::vector<int> plain_a;  // letters that make up column 0, repeated
  std::vector<int> plain_b;  // letters that make up column 1, repeated
};

const UnderflowCase kUnderflowCases[] = {
    {"one letter each", {0}, {31}},
    {"frequent against rare", {0, 5, 14, 13}, {26, 24, 29, 20}},
    {"half the alphabet each", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
     {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
};

void PrintTo(const UnderflowCase& c, std::ostream* os) { *os << c.name; }

class UnderflowPairTest : public ShiftTableTest,
                          public testing::WithParamInterface<UnderflowCase> {
 protected:
  void SetUp() override {
    ShiftTableTest::SetUp();
    const UnderflowCase& c = GetParam();
    std::string text;
    for (std::size_t n = 0; n < 20000; ++n) {
      text += static_cast<char>(0x80 + c.plain_a[n % c.plain_a.size()]);
      text += static_cast<char>(0x80 + c.plain_b[n % c.plain_b.size()]);
    }
    open_source(text);
    g.key_len = 2;
    build_tallies();
    fill();
    for (int s = 0; s < 32; ++s) ASSERT_LT(weight_from_posteriors(s), DBL_MIN) << "shift " << s;
  }

  // The logarithm of the weight of shift s with every agreement kept in extended
  // precision, where no factor is lost to the range of a double.
  static long double extended_log_weight(int s) {
    long double l = 0;
    for (std::size_t x = 0; x < 32; ++x) {
      const Row& a = g.likelihoods.posteriors_of(g.col_tally[0][x]);
      const Row& b = g.likelihoods.posteriors_of(g.col_tally[1][x]);
      long double sum = 0;
      for (int p = 0; p < 32; ++p)
        sum += a[static_cast<std::size_t>(p)] * b[static_cast<std::size_t>((p - s + 32) % 32)];
      l += std::log(sum);
    }
    return l;
  }
};

TEST_P(UnderflowPairTest, EntriesStayProbabilities) {
  long double sum = 0;
  for (int s = 0; s < 32; ++s) {
    const long double v = g.shift_table[0][1][s];
    ASSERT_TRUE(std::isfinite(v)) << "shift " << s;
    ASSERT_GE(v, 0.0L) << "shift " << s;
    ASSERT_LE(v, 1.0L) << "shift " << s;
    sum += v;
  }
  EXPECT_NEAR(static_cast<double>(sum), 1.0, 1e-15);
}

// The scaled entries stand in for weights too small for a double, so the shift with
// the largest weight must still get the largest entry, and not a zero.
TEST_P(UnderflowPairTest, LargestWeightKeepsTheLargestEntry) {
  int heaviest = 0;
  int top = 0;
  for (int s = 1; s < 32; ++s) {
    if (extended_log_weight(s) > extended_log_weight(heaviest)) heaviest = s;
    if (g.shift_table[0][1][s] > g.shift_table[0][1][top]) top = s;
  }
  EXPECT_GT(g.shift_table[0][1][heaviest], 0.0L) << "heaviest shift " << heaviest << ", log10 weight "
                                                 << static_cast<double>(extended_log_weight(heaviest) / std::log(10.0L));
  EXPECT_GE(g.shift_table[0][1][heaviest], g.shift_table[0][1][top] * (1 - 1e-12L))
      << "heaviest shift " << heaviest << " (log10 weight "
      << static_cast<double>(extended_log_weight(heaviest) / std::log(10.0L)) << "), top entry at shift " << top
      << " (log10 weight " << static_cast<double>(extended_log_weight(top) / std::log(10.0L)) << ")";
}

// The 32 shifts' logarithms of agreement at once are, bit for bit, the ones taken one by
// one: on these long columns, and on rows so small that the sums fall out of range.
TEST_P(UnderflowPairTest, AllShiftsAtOnceEqualOneByOne) {
  std::vector<std::array<const Row*, 4>> rows;
  for (std::size_t x = 0; x < 32; ++x)
    rows.push_back({&g.likelihoods.posteriors_of(g.col_tally[0][x]), &g.likelihoods.posteriors_of(g.col_tally[1][x]),
                    &g.likelihoods.log_posteriors_of(g.col_tally[0][x]), &g.likelihoods.log_posteriors_of(g.col_tally[1][x])});
  std::mt19937_64 gen(7);
  Row tiny_a, tiny_b, log_a, log_b;
  for (std::size_t p = 0; p < 32; ++p) {
    tiny_a[p] = std::ldexp(1.0L + static_cast<long double>(gen() % 1000) / 1000, -8100 - static_cast<int>(gen() % 200));
    tiny_b[p] = std::ldexp(1.0L + static_cast<long double>(gen() % 1000) / 1000, -8100 - static_cast<int>(gen() % 200));
    log_a[p] = std::log(tiny_a[p]);
    log_b[p] = std::log(tiny_b[p]);
  }
  rows.push_back({&tiny_a, &tiny_b, &log_a, &log_b});
  for (const auto& r : rows) {
    const Row all = log_agreements(*r[0], *r[1], *r[2], *r[3]);
    for (int s = 0; s < 32; ++s) {
      const long double one = ref::log_agreement(*r[0], *r[1], *r[2], *r[3], s);
      ASSERT_EQ(std::memcmp(&all[static_cast<std::size_t>(s)], &one, 10), 0) << "shift " << s << ": " << all[s] << " " << one;
    }
  }
}

// The logarithms of the agreements from the rows' logarithms alone: on rows in range they
// are the logarithms of the sums; moved down by constants far past the range (where every
// posterior and product is zero in the extended format), they move by the same constants,
// so that words past the range rank as they would with the range there.
TEST(LogAgreementsOfLogs, FollowTheSumsInRangeAndMoveWithTheRowsPastIt) {
  std::mt19937_64 gen(11);
  Row a, b, log_a, log_b;
  for (std::size_t p = 0; p < 32; ++p) {
    a[p] = static_cast<long double>(1 + gen() % 1000) / 1000;
    b[p] = std::ldexp(static_cast<long double>(1 + gen() % 1000) / 1000, -static_cast<int>(gen() % 60));
    log_a[p] = std::log(a[p]);
    log_b[p] = std::log(b[p]);
  }
  const Row in_range = log_agreements_of_logs(log_a, log_b);
  for (int s = 0; s < 32; ++s) {
    long double sum = 0;
    for (int p = 0; p < 32; ++p) sum += a[p] * b[(p - s + 32) % 32];
    EXPECT_NEAR(static_cast<double>(in_range[s]), static_cast<double>(std::log(sum)), 1e-12) << s;
  }
  struct Case {
    long double down_a, down_b;
  };
  for (const Case c : {Case{-20'000, 0}, Case{-1e6L, -3e6L}, Case{-12'000.5L, -0.25L}}) {
    Row far_a = log_a, far_b = log_b;
    for (long double& l : far_a) l += c.down_a;
    for (long double& l : far_b) l += c.down_b;
    const Row far = log_agreements_of_logs(far_a, far_b);
    for (int s = 0; s < 32; ++s)
      EXPECT_NEAR(static_cast<double>(far[s] - c.down_a - c.down_b), static_cast<double>(in_range[s]), 1e-9)
          << c.down_a << " " << c.down_b << " shift " << s;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnderflowPairTest, testing::ValuesIn(kUnderflowCases),
                         [](const testing::TestParamInfo<UnderflowCase>& param_info) {
                           std::string n = param_info.param.name;
                           for (char& ch : n) if (ch == ' ') ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace morvane::test
