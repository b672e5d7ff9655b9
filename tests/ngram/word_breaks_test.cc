// The word breaks in the search: which breaks count as those between words, the score of a
// decipherment with its breaks kept right through every move, and short texts broken with
// them that the letters alone leave unbroken.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>

#include "ngram/search.h"
#include "ngram/solver.h"
#include "ngram/verdict.h"
#include "prose.h"

namespace morvane::ngram {
namespace {

using test::prose_breaks;
using test::shipped_model;
using test::shipped_word_model;

// Breaks from the lengths of the words they part.
std::vector<bool> breaks_of(const std::vector<int>& words) {
  std::vector<bool> out;
  for (const int w : words)
    for (int i = 0; i < w; ++i) out.push_back(i == 0 && !out.empty());
  return out;
}

TEST(WordBreaks, CountOnlyWhereTheyPartWords) {
  struct Case {
    const char* what;
    std::vector<bool> breaks;
    bool used;
  };
  const Case cases[] = {
      {"the prose's own", prose_breaks(), true},
      {"words of many lengths", breaks_of({3, 7, 1, 5, 2, 9, 4, 6, 3, 8}), true},
      {"groups of five", breaks_of(std::vector<int>(20, 5)), false},
      {"groups of five, the last short", breaks_of({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 2}), false},
      {"a break every 30 letters", breaks_of({30, 25, 35, 30}), false},
      {"no breaks", std::vector<bool>(120, false), false},
      {"two words", breaks_of({4, 6}), false},
      {"nothing", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(uses_word_breaks(c.breaks), c.used) << c.what;
  EXPECT_EQ(prose_breaks().size(), test::prose_letters().size());
}

TEST(WordBreaks, TheScoreStaysThatOfTheStateThroughEveryMove) {
  // Moves tried, kept or undone at random: the value and the letters' sum always equal
  // those of the same key and alphabet scored afresh.
  const auto e = test::enciphered_prose(150, 4, 3);
  SolveOptions o;
  o.word_model = &shipped_word_model();
  o.word_breaks = prose_breaks();
  const std::optional<WordStream> words = word_stream(shipped_model(), o, e.cipher.size());
  ASSERT_TRUE(words);
  const SearchSpace space(shipped_model(), e.cipher, 4, nullptr, &*words);
  const SearchSpace letters(shipped_model(), e.cipher, 4);
  Decipherment s(space, {0, 5, 9, 30}, e.turned_positions());
  std::mt19937 gen(11);
  for (int step = 0; step < 3000; ++step) {
    const int kind = int(gen() % 3);
    std::int64_t delta = 0;
    if (kind == 0) {
      const int a = int(gen() % 32);
      delta = s.try_swap(a, (a + 1 + int(gen() % 31)) % 32);
    }
    if (kind == 1) delta = s.try_key(int(gen() % 4), int(gen() % 32));
    if (kind == 2) delta = s.try_shift(1u << (gen() % 4) | 1u << (gen() % 4), 1 + int(gen() % 31));
    const std::int64_t before = s.value() - delta;
    if (gen() % 2) s.accept();
    else s.reject();
    const Decipherment fresh(space, s.key(), s.pos());
    ASSERT_EQ(s.value(), fresh.value()) << "step " << step;
    ASSERT_EQ(s.sum(), Decipherment(letters, s.key(), s.pos()).sum()) << "step " << step;
    ASSERT_TRUE(s.value() == before || s.value() == before + delta);
  }
  // The breaks change what is scored: the same state scores otherwise without them.
  EXPECT_NE(Decipherment(space, s.key(), s.pos()).value(), Decipherment(letters, s.key(), s.pos()).value());
}

TEST(WordBreaks, TheStreamNeedsAWordModelOfTheSameAlphabetAndBreaksOfWords) {
  SolveOptions o;
  o.word_breaks = prose_breaks();
  EXPECT_FALSE(word_stream(shipped_model(), o, 200));       // no word model
  o.word_model = &shipped_model();
  EXPECT_FALSE(word_stream(shipped_model(), o, 200));       // a model of letters alone
  o.word_model = &shipped_word_model();
  const auto s = word_stream(shipped_model(), o, 200);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->at.size(), 200u);
  EXPECT_EQ(s->stream.size(), 200u + std::size_t(std::count(o.word_breaks.begin() + 1, o.word_breaks.begin() + 200, true)));
  EXPECT_FALSE(word_stream(shipped_model(), o, o.word_breaks.size() + 1));  // too few breaks given
  o.word_breaks = breaks_of(std::vector<int>(40, 5));
  EXPECT_FALSE(word_stream(shipped_model(), o, 200));       // groups of five
}

// The options of a search of the test prose with its breaks scored: seed 1, two threads.
SolveOptions with_breaks() {
  SolveOptions o;
  o.seed = 1;
  o.threads = 2;
  o.word_model = &shipped_word_model();
  o.word_breaks = prose_breaks();
  return o;
}

// The letters of `got` that are those of `plain`.
std::size_t letters_right(const Letters& plain, const Letters& got) {
  std::size_t same = 0;
  for (std::size_t i = 0; i < got.size() && i < plain.size(); ++i) same += got[i] == plain[i];
  return same;
}

TEST(WordBreaks, BreakShortTextsWithTheirBreaks) {
  // 100 letters of prose the model never saw, random keys and alphabets, the key length
  // not given: texts that the letters alone left mostly unbroken when this was written.
  struct Case {
    int key_len;
    unsigned seed;
  };
  for (const Case c : {Case{1, 1}, Case{2, 3}, Case{3, 2}}) {
    const auto e = test::enciphered_prose(100, c.key_len, c.seed);
    const SolveResult r = solve(shipped_model(), e.cipher, with_breaks());
    EXPECT_TRUE(r.word_breaks_used);
    EXPECT_GE(letters_right(e.plain, decipher(e.cipher, r.best.key, r.best.alphabet)), 90u)
        << "key of " << c.key_len << " letters, seed " << c.seed;
  }
}

TEST(WordBreaks, AVeryShortSimpleSubstitutionIsBrokenWithItsBreaks) {
  // 70 and 90 letters under one alphabet: their columns at longer trial lengths are too
  // short to rank a key of one letter, which is searched all the same, and its verdict,
  // on the score with the breaks, confirms it.
  for (const auto& [letters, seed] : {std::pair<std::size_t, unsigned>{70, 4}, {90, 6}}) {
    const auto e = test::enciphered_prose(letters, 1, seed);
    const SolveOptions o = with_breaks();
    const SolveResult r = solve(shipped_model(), e.cipher, o);
    EXPECT_TRUE(std::any_of(r.lengths.begin(), r.lengths.end(), [](const LengthTrial& t) { return t.key_len == 1; }));
    ASSERT_EQ(r.best.key_len, 1) << letters;
    EXPECT_GE(double(letters_right(e.plain, decipher(e.cipher, r.best.key, r.best.alphabet))), 0.9 * double(letters))
        << letters;
    EXPECT_TRUE(judge(shipped_model(), r, o).confirmed) << letters << ": " << r.word_score;
  }
}

}  // namespace
}  // namespace morvane::ngram
