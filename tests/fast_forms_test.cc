// The fast forms of the statistical stages against their literal forms, bit for bit, on
// real Russian prose: the bundled story, enciphered with a mixed alphabet.
#include <gtest/gtest.h>

#include <cstring>

#include "analysis/findalpha.h"
#include "analysis/findkeylen.h"
#include "analysis/shift_table.h"
#include "dialogue/tallies.h"
#include "reference/reference.h"
#include "test_util.h"

namespace morvane::test {
namespace {


class FastFormsOnProse : public ConsoleTest {
 protected:
  // The first `letters` letters of the story, enciphered with a key of key_len letters.
  void prepare(std::size_t letters, int key_len) {
    std::string prose;
    for (const char c : read_file(std::string(MORVANE_TEST_DATA) + "/../examples/plain.txt"))
      if (static_cast<unsigned char>(c - 0x80) < 32 && prose.size() < letters) prose += c;
    ASSERT_EQ(prose.size(), letters);
    std::mt19937 gen(static_cast<unsigned>(letters + static_cast<std::size_t>(key_len)));
    std::string key;
    for (int i = 0; i < key_len; ++i) key += static_cast<char>(0x80 + gen() % 32);
    open_source(encipher(prose, key, mixed_alphabet(gen)));
    g.key_len = key_len;
    g.key_buf.assign(key.begin(), key.end());
    build_tallies();
    likelihood_table();
  }
};

TEST_F(FastFormsOnProse, KeyLengthCountsAndIcs) {
  prepare(5065, 1);
  const ColumnCounts all = count_all_columns(g.source);
  for (int period = 1; period <= kTrialLengths; ++period)
    for (int offset = 0; offset < period; ++offset) {
      ref::count_column(period, offset);
      ASSERT_EQ(all[period - 1][offset], g.ic_counts) << period << " " << offset;
      const double nominal = ic_of(all[period - 1][offset], (g.letter_total - offset) / period);
      ASSERT_EQ(nominal, ref::column_ic(period, offset)) << period << " " << offset;
    }
}

TEST_F(FastFormsOnProse, PosteriorsAndPositionProbabilities) {
  for (const auto& [letters, key_len] : {std::pair{5065u, 1}, {5065u, 3}, {3000u, 8}, {5065u, 15}}) {
    SCOPED_TRACE(std::to_string(letters) + " letters, key of " + std::to_string(key_len));
    TearDown();
    SetUp();
    prepare(letters, key_len);
    for (int r = 0; r < key_len; ++r)
      for (int x = 0; x < kLetters; ++x)
        for (int a = 0; a < kLetters; ++a)
          ASSERT_TRUE(same_bits(g.likelihoods.posteriors_of(g.col_tally[r][x])[a], ref::letter_posterior_a(a, x, r)))
              << r << " " << x << " " << a;
    g.pk_table = pk_table_of(g.col_tally, g.key_buf, g.likelihoods);
    for (int y = 0; y < kLetters; ++y)
      for (int a = 0; a < kLetters; ++a)
        ASSERT_TRUE(same_bits(g.pk_table[a][y], ref::position_prob(a, y))) << a << " " << y;
  }
}

TEST_F(FastFormsOnProse, ShiftTable) {
  prepare(2000, 5);
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 5; ++j) {
      const auto fast = pair_shift_probs(g.col_tally, g.likelihoods, i, j);
      for (int s = 0; s < kLetters; ++s) ASSERT_TRUE(same_bits(fast[s], ref::shift_prob(i, j, s))) << i << j << s;
    }
}

}  // namespace
}  // namespace morvane::test
