// Column tallies, letter likelihoods and posteriors: the counts per key column, the
// repeated product, the normalisation over the 32 plain letters, the fast tables and
// the scaled sums of likelihoods that fall below the extended range.
#include "analysis/tallies.h"
#include "dialogue/tallies.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>

#include "test_util.h"
#include "reference/reference.h"

namespace morvane::test {
namespace {

std::string with_noise(const std::string& letters) {
  static const std::string noise[] = {" ", "\n", "q", cp("ж"), cp("ё"), "."};
  std::string s;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (i % 4 == 1) s += noise[i % std::size(noise)];
    s += letters[i];
  }
  return s;
}

std::string repeated(const std::string& pattern, std::size_t n) {
  std::string s;
  while (s.size() < n) s += pattern;
  s.resize(n);
  return s;
}

// The 80 bits of an extended real, for bit-for-bit comparison.

std::set<std::int64_t> counts_in_tallies() {
  std::set<std::int64_t> counts;
  for (const Tally& row : g.col_tally) counts.insert(row.begin(), row.end());
  return counts;
}

// L(f_a, n) / (L(f_0, n) + ... + L(f_31, n)), summed in letter order.
long double quotient(int plain, std::int64_t n) {
  long double sum = 0;
  for (const float f : freq_table) sum = ref::letter_likelihood(f, n) + sum;
  return ref::letter_likelihood(freq_table[static_cast<std::size_t>(plain)], n) / sum;
}

void forget_posterior_sums() {
  ref::memory.posterior_a = NormalisingCache{};
  ref::memory.posterior_b = NormalisingCache{};
}

using TalliesTest = ConsoleTest;

TEST_F(TalliesTest, LettersGoToTheirKeyColumnsInTurn) {
  open_source(with_noise(cp("АБВГД")) + "xyz " + cp("ъ"));
  g.key_len = 2;
  build_tallies();
  ASSERT_EQ(g.col_tally.size(), 2u);
  Tally row0{}, row1{};
  row0[0] = row0[2] = row0[4] = 1;  // А В Д
  row1[1] = row1[3] = 1;            // Б Г
  EXPECT_EQ(g.col_tally[0], row0);
  EXPECT_EQ(g.col_tally[1], row1);
}

TEST_F(TalliesTest, LikelihoodIsTheRepeatedProduct) {
  const long double p = 0.0896f;  // not exact in binary: products rounded as they go
  struct Case {
    std::int64_t total;
    int key_len;
    float p;
    std::int64_t n;
    long double want;
  } cases[] = {
      // M = 4
      {4, 1, 0.25f, 0, 0.31640625L},      // 0.75^4
      {4, 1, 0.25f, 1, 0.10546875L},      // 0.25 * 0.75^3
      {4, 1, 0.25f, 2, 0.03515625L},      // 0.25^2 * 0.75^2
      {4, 1, 0.25f, 3, 0.006591796875L},  // 0.25^3 * 0.75^3, since 2n > M
      {4, 1, 0.25f, 4, 81.0L / 65536},    // (0.25 * 0.75)^4
      // M = 4 by 9 letters and 2 columns; a count of M + 1 in a longer column
      {9, 2, 0.25f, 5, 243.0L / 1048576},  // (0.25 * 0.75)^5
      // M = 0: fewer letters than columns
      {1, 2, 0.25f, 0, 1.0L},
      {1, 2, 0.0002f, 0, 1.0L},
      {0, 1, 0.094f, 0, 1.0L},
      {1, 2, 0.25f, 1, 0.1875L},
      {1, 2, 0.0896f, 1, p * (1.0L - p)},
  };
  for (const Case& c : cases) {
    g.letter_total = c.total;
    g.key_len = c.key_len;
    EXPECT_EQ(ref::letter_likelihood(c.p, c.n), c.want)
        << "total " << c.total << " key_len " << c.key_len << " p " << c.p << " n " << c.n;
  }
  // 0.0896 with M = 3 and n = 1: p, then 1 - p, then 1 - p twice, each product rounded.
  g.letter_total = 3;
  g.key_len = 1;
  long double r = 1.0L;
  r = r * p;
  r = r * (1.0L - p);
  r = r * (1.0L - p);
  EXPECT_TRUE(same_bits(ref::letter_likelihood(0.0896f, 1), r));
}

TEST_F(TalliesTest, PosteriorsOfAColumnAndCipherLetterAddUpToOne) {
  open_source(russian_like(400, 3));
  g.key_len = 3;
  build_tallies();
  for (int r = 0; r < 3; ++r)
    for (int x = 0; x < 32; ++x) {
      long double sum_a = 0, sum_b = 0;
      for (int a = 0; a < 32; ++a) {
        sum_a += ref::letter_posterior_a(a, x, r);
        sum_b += ref::letter_posterior_b(a, x, r);
      }
      EXPECT_NEAR(static_cast<double>(sum_a), 1.0, 1e-15) << "column " << r << " letter " << x;
      EXPECT_NEAR(static_cast<double>(sum_b), 1.0, 1e-15) << "column " << r << " letter " << x;
    }
}

TEST_F(TalliesTest, ColumnShorterThanOneLetterGivesEveryPlainLetterOneThirtySecond) {
  open_source(cp("АБ"));
  g.key_len = 3;  // M = 0; column 2 holds no letter
  build_tallies();
  for (int a = 0; a < 32; ++a) {
    EXPECT_EQ(ref::letter_posterior_a(a, 5, 2), 1.0L / 32) << a;
    EXPECT_EQ(ref::letter_posterior_b(a, 0, 1), 1.0L / 32) << a;  // Б's column: А counts 0
  }
  // Column 0 holds one А: L = p (1 - p), normalised.
  for (int a = 0; a < 32; ++a) EXPECT_TRUE(same_bits(ref::letter_posterior_a(a, 0, 0), quotient(a, 1))) << a;
}

TEST_F(TalliesTest, PosteriorSumsFollowTheColumnAndCipherLetterAsked) {
  open_source(russian_like(300, 4));
  g.key_len = 4;
  build_tallies();
  std::mt19937 gen(5);
  std::uniform_int_distribution<int> letter(0, 31), column(0, 3), pick(0, 3);
  int plain = 0, cipher = 0, col = 0;
  for (int i = 0; i < 600; ++i) {
    // Mostly another plain letter of the same column and cipher letter; now and then
    // another cipher letter or another column.
    switch (pick(gen)) {
      case 0: cipher = letter(gen); break;
      case 1: col = column(gen); break;
      default: plain = letter(gen);
    }
    const long double want = quotient(plain, g.col_tally[static_cast<std::size_t>(col)][static_cast<std::size_t>(cipher)]);
    const bool use_a = i % 3 != 0;
    const long double got = use_a ? ref::letter_posterior_a(plain, cipher, col) : ref::letter_posterior_b(plain, cipher, col);
    ASSERT_TRUE(same_bits(got, want)) << "call " << i << (use_a ? " a(" : " b(") << plain << ", " << cipher << ", " << col << ")";
  }
}

// The likelihood table and the posteriors from it against the literal forms, bit for bit.
TEST_F(TalliesTest, FastTablesEqualTheLiteralForms) {
  struct Case {
    const char* name;
    std::string letters;
    int key_len;
  } cases[] = {
      {"one letter", cp("Я"), 1},
      {"fewer letters than columns", cp("ОКНО"), 16},
      {"uniform 40 / 2", uniform_letters(40, 6), 2},
      {"uniform 700 / 5", uniform_letters(700, 7), 5},
      {"russian 3000 / 1", russian_like(3000, 8), 1},
      {"russian 2500 / 16", russian_like(2500, 9), 16},
      {"one letter 5000 / 1: А's likelihoods all underflow", repeated(cp("А"), 5000), 1},
      {"АБВ 200,000 times / 3: the likelihoods of 66667 all underflow", repeated(cp("АБВ"), 200000), 3},
      {"pattern 6001 / 2", repeated(cp("ОНО"), 6001), 2},
      {"the story 5065 / 1", story_cipher(5065, 1).text, 1},
      {"the story 5065 / 3", story_cipher(5065, 3).text, 3},
      {"the story 3000 / 8", story_cipher(3000, 8).text, 8},
      {"the story 5065 / 15", story_cipher(5065, 15).text, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_source(with_noise(c.letters));
    g.key_len = c.key_len;
    build_tallies();
    forget_posterior_sums();
    likelihood_table();
    for (const std::int64_t n : counts_in_tallies())
      for (std::size_t b = 0; b < 32; ++b)
        ASSERT_TRUE(same_bits(g.likelihoods.likelihoods_of(n)[b], ref::letter_likelihood(freq_table[b], n))) << "count " << n << " letter " << b;
    for (int r = 0; r < c.key_len; ++r)
      for (int x = 0; x < 32; ++x) {
        const std::int64_t n = g.col_tally[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
        for (int a = 0; a < 32; ++a)
          ASSERT_TRUE(same_bits(g.likelihoods.posteriors_of(n)[static_cast<std::size_t>(a)], ref::letter_posterior_a(a, x, r)))
              << "column " << r << " cipher " << x << " plain " << a;
      }
  }
}

void expect_probabilities(const Row& values, const char* what) {
  long double sum = 0;
  for (std::size_t a = 0; a < 32; ++a) {
    EXPECT_TRUE(std::isfinite(values[a])) << what << " " << a;
    EXPECT_GE(values[a], 0.0L) << what << " " << a;
    EXPECT_LE(values[a], 1.0L) << what << " " << a;
    sum += values[a];
  }
  EXPECT_NEAR(static_cast<double>(sum), 1.0, 1e-15) << what;
}

// Where every likelihood of a count falls to 0, the posteriors of the literal form and of
// the table are still probabilities (that the two agree bit for bit on these texts is a
// row of FastTablesEqualTheLiteralForms).
TEST_F(TalliesTest, PosteriorsStayProbabilitiesWhereTheLikelihoodsUnderflow) {
  struct Case {
    const char* name;
    std::string letters;
    int key_len;
    std::int64_t count;  // the count whose 32 likelihoods all fall to 0
    int cipher;
  } cases[] = {
      {"5000 А", repeated(cp("А"), 5000), 1, 5000, 0},
      {"АБВ 200,000 times", repeated(cp("АБВ"), 200000), 3, 66667, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_source(c.letters);
    g.key_len = c.key_len;
    build_tallies();
    forget_posterior_sums();
    for (const float f : freq_table) ASSERT_EQ(ref::letter_likelihood(f, c.count), 0.0L);
    Row literal;
    for (int a = 0; a < 32; ++a) literal[static_cast<std::size_t>(a)] = ref::letter_posterior_a(a, c.cipher, c.cipher % c.key_len);
    expect_probabilities(literal, "letter_posterior");
    // With 2n > M the likelihood is (p (1 - p))^n: the largest p, that of О, wins.
    EXPECT_GT(literal[14], 0.999L);
    likelihood_table();
    expect_probabilities(g.likelihoods.posteriors_of(c.count), "posteriors_of");
    expect_probabilities(g.likelihoods.posteriors_of(0), "g.likelihoods.posteriors_of(0)");
  }
}

TEST_F(TalliesTest, ScaledSumAgreesWithTheExtendedOneInRange) {
  struct Case {
    const char* name;
    std::string letters;
    int key_len;
  } cases[] = {
      {"uniform 1000 / 1", uniform_letters(1000, 10), 1},
      {"1000 А", repeated(cp("А"), 1000), 1},
      {"russian 4000 / 2", russian_like(4000, 11), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_source(c.letters);
    g.key_len = c.key_len;
    build_tallies();
    for (const std::int64_t n : counts_in_tallies()) {
      Row terms, logs;
      long double sum = 0;
      for (std::size_t b = 0; b < 32; ++b) {
        terms[b] = ref::letter_likelihood(freq_table[b], n);
        ASSERT_GE(terms[b], LDBL_MIN) << "the extended computation leaves its range at count " << n;
        sum = terms[b] + sum;
        logs[b] = log_likelihood(freq_table[b], n, column_length(g.letter_total, g.key_len));
      }
      const long double scaled = scaled_sum(logs);
      for (std::size_t b = 0; b < 32; ++b) {
        const long double literal = terms[b] / sum;
        const long double from_logs = std::exp(logs[b]) / scaled;
        EXPECT_LE(std::fabs(from_logs - literal), 1e-12L * literal) << "count " << n << " letter " << b;
      }
    }
  }
}

}  // namespace
}  // namespace morvane::test
