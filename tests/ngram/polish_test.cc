// The final polish on real prose: a start whose column 0 is shifted against the others,
// which the climb with column 0 held cannot leave, ends on the true plaintext; and after
// the polish no single move of any kind raises the score.
#include <gtest/gtest.h>

#include "ngram/search.h"
#include "prose.h"

namespace morvane::ngram {
namespace {

using test::enciphered_prose;
using test::shipped_model;

// Every single move the polish knows, tried on the state: the largest score change.
std::int64_t best_single_move(Decipherment s, bool key_moves) {
  std::int64_t best = INT64_MIN;
  auto see = [&](std::int64_t d) {
    best = std::max(best, d);
    s.reject();
  };
  for (int a = 0; a < kLetters; ++a)
    for (int b = a + 1; b < kLetters; ++b) see(s.try_swap(a, b));
  if (!key_moves) return best;
  const int len = int(s.key().size());
  for (int j = 0; j < len; ++j)
    for (int k = 0; k < kLetters; ++k)
      if (k != s.key()[j]) see(s.try_key(j, k));
  for (int from = 0; from < len; ++from)
    for (int count = 1; from + count <= len; ++count)
      for (int d = 1; d < kLetters; ++d) see(s.try_shift(((1u << count) - 1) << from, d));
  return best;
}

TEST(Polish, MendsColumnZeroShiftedAgainstTheOthers) {
  struct Row {
    std::size_t letters;
    int key_len;
    int off;  // how far column 0 is shifted from its place
  };
  for (const Row& row : {Row{334, 9, 5}, Row{416, 7, 13}, Row{300, 3, 1}, Row{200, 1, 7}}) {
    const auto e = enciphered_prose(row.letters, row.key_len, 7 + unsigned(row.key_len));
    const SearchSpace space(shipped_model(), e.cipher, row.key_len);
    // The true key and alphabet turned so that column 0 reads `off`: column 0 is right
    // only after the alphabet and every other column are turned by `off` as well.
    std::vector<int> key = e.turned_key();
    key[0] = row.off;
    const Decipherment start(space, key, e.turned_positions());
    ASSERT_NE(start.plain(), e.plain);
    const AnnealPlan plan;
    if (row.key_len > 1) {
      EXPECT_NE(climb(start, plan).plain(), e.plain) << row.key_len;
    }
    const Decipherment done = polish(start, plan);
    EXPECT_EQ(done.plain(), e.plain) << row.key_len;
    EXPECT_EQ(done.key(), e.turned_key()) << row.key_len;
    EXPECT_EQ(done.pos(), e.turned_positions()) << row.key_len;
  }
}

TEST(Polish, LeavesNoSingleMoveThatHelps) {
  // From a scrambled start, free and with the key or the alphabet held.
  Rng rng(3);
  for (const int key_len : {1, 4, 6}) {
    const auto e = enciphered_prose(250, key_len, 40 + unsigned(key_len));
    const SearchSpace space(shipped_model(), e.cipher, key_len);
    std::vector<int> key(static_cast<std::size_t>(key_len));
    for (auto& k : key) k = int(rng.below(kLetters));
    Positions pos = e.turned_positions();
    for (int i = 0; i < 12; ++i) std::swap(pos[rng.below(kLetters)], pos[rng.below(kLetters)]);
    for (const bool fixed_key : {false, true}) {
      AnnealPlan plan;
      plan.fixed_key = fixed_key;
      const Decipherment start(space, key, pos);
      const Decipherment done = polish(start, plan);
      EXPECT_GE(done.sum(), start.sum());
      EXPECT_LE(best_single_move(done, !fixed_key), 0) << key_len << " " << fixed_key;
      if (fixed_key) EXPECT_EQ(done.key(), key);
      else EXPECT_EQ(done.key()[0], 0);
      // The state's sum is that of its letters scored afresh.
      EXPECT_EQ(Decipherment(space, done.key(), done.pos()).sum(), done.sum());
    }
    AnnealPlan held;
    held.fixed_alphabet = true;
    const Decipherment done = polish(Decipherment(space, key, pos), held);
    EXPECT_EQ(done.pos(), pos);
    Decipherment probe = done;
    for (int j = 0; j < key_len; ++j)
      for (int k = 0; k < kLetters; ++k) {
        EXPECT_LE(probe.try_key(j, k), 0);
        probe.reject();
      }
  }
}

}  // namespace
}  // namespace morvane::ngram
