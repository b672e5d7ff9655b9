// The fit by letter pairs: BigramFit's running sum is pair_score's, for full and partial
// keys, before and after its climb; the climb never lowers the sum and ends where no swap
// helps; chain_key is the best key for an alphabet, and the true one on real prose.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "ngram/bigram_fit.h"
#include "prose.h"

namespace morvane::ngram {
namespace {

using test::enciphered_prose;
using test::shipped_model;

Positions drawn_positions(unsigned seed) {
  Positions pos{};
  std::iota(pos.begin(), pos.begin() + kLetters, 0);
  std::mt19937 gen(seed);
  std::shuffle(pos.begin(), pos.begin() + kLetters, gen);
  return pos;
}

// The key with -1 in the columns not known, as pair_score takes it.
std::vector<int> masked(const std::vector<int>& key, const std::vector<bool>& known) {
  std::vector<int> out = key;
  for (std::size_t j = 0; j < out.size(); ++j)
    if (!known[j]) out[j] = -1;
  return out;
}

TEST(BigramFit, ItsSumIsThePairScoreAndItsClimbRisesToWhereNoSwapHelps) {
  const auto e = enciphered_prose(300, 3, 5);
  const SearchSpace space(shipped_model(), e.cipher, 3);
  const std::vector<std::vector<bool>> masks = {{true, true, true}, {true, false, true}, {false, true, false}};
  for (unsigned seed = 1; seed <= 3; ++seed)
    for (const auto& known : masks) {
      const std::vector<int> key = {0, int(seed * 7 % 32), int(seed * 13 % 32)};
      const std::vector<int> partial = masked(key, known);
      BigramFit f(space, key, drawn_positions(seed), known);
      const std::int64_t before = f.sum();
      EXPECT_EQ(before, pair_score(space, partial, drawn_positions(seed))) << seed;
      f.climb();
      EXPECT_GE(f.sum(), before) << seed;
      EXPECT_EQ(f.sum(), pair_score(space, partial, f.pos())) << seed;
      // A local optimum: no swap of two letters' positions scores more.
      for (int a = 0; a < kLetters; ++a)
        for (int b = a + 1; b < kLetters; ++b) {
          Positions swapped = f.pos();
          std::swap(swapped[a], swapped[b]);
          EXPECT_LE(pair_score(space, partial, swapped), f.sum()) << seed << ": " << a << " " << b;
        }
    }
}

TEST(ChainKey, NoKeyScoresMoreByPairsUnderTheAlphabet) {
  for (const int len : {2, 3}) {
    const auto e = enciphered_prose(200, len, 11);
    const SearchSpace space(shipped_model(), e.cipher, len);
    const Positions pos = drawn_positions(17);  // a wrong alphabet: no obvious key
    const std::int64_t chained = pair_score(space, chain_key(space, pos), pos);
    std::int64_t best = INT64_MIN;
    std::vector<int> key(std::size_t(len), 0);
    for (int n = 0; n < (len == 2 ? 32 * 32 : 32 * 32 * 32); ++n) {
      for (int j = 0, m = n; j < len; ++j, m /= 32) key[j] = m % 32;
      best = std::max(best, pair_score(space, key, pos));
    }
    EXPECT_EQ(chained, best) << len;
  }
}

TEST(ChainKey, GivesTheTrueKeyForTheTrueAlphabetOnProse) {
  const auto e = enciphered_prose(500, 6, 23);
  const SearchSpace space(shipped_model(), e.cipher, 6);
  // The alphabet as the cipher has it, key letters as drawn (no rotation needed).
  Positions pos{};
  for (int q = 0; q < kLetters; ++q) pos[e.alphabet[q]] = q;
  EXPECT_EQ(chain_key(space, pos), e.key);
}

}  // namespace
}  // namespace morvane::ngram
