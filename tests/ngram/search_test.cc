// The search: a generated case broken with the key length unknown, repeatable by seed
// and independent of the threads; given keys and alphabets kept; the figures it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "ngram/model.h"
#include "ngram/solver.h"
#include "ngram/word_keys.h"
#include "prose.h"
#include "tests/cipher_by_hand.h"

namespace morvane::ngram {
namespace {

using test::shipped_model;

Alphabet drawn_alphabet(unsigned seed) {
  Alphabet a{};
  std::iota(a.begin(), a.begin() + kLetters, std::uint8_t{0});
  std::mt19937 gen(seed);
  std::shuffle(a.begin(), a.begin() + kLetters, gen);
  return a;
}

double share_right(const Letters& a, const Letters& b) {
  std::size_t same = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) same += a[i] == b[i];
  return double(same) / double(std::max<std::size_t>(1, a.size()));
}

// The prose enciphered with a key of four letters (К Л Ю Ч) and a drawn alphabet.
struct Case {
  Letters plain = test::prose_letters();
  std::vector<int> key = {10, 11, 30, 23};
  Alphabet alphabet = drawn_alphabet(2024);
  Letters cipher = encipher(plain, key, alphabet);
};

TEST(CipherRule, DecipherUndoesEncipherAndRotationsDecipherAlike) {
  const Case c;
  EXPECT_EQ(decipher(c.cipher, c.key, c.alphabet), c.plain);
  // The alphabet turned by r positions and every key letter raised by r: the same text.
  Alphabet turned;
  for (int q = 0; q < 32; ++q) turned[std::size_t((q + 5) % 32)] = c.alphabet[std::size_t(q)];
  std::vector<int> raised = c.key;
  for (auto& k : raised) k = (k + 5) % 32;
  EXPECT_EQ(decipher(c.cipher, raised, turned), c.plain);
  // By the rule: plain index p under key index k is the letter at position p + k.
  for (const auto& [p, k] : {std::pair{3, 30}, std::pair{0, 0}, std::pair{31, 31}, std::pair{17, 9}}) {
    const std::uint8_t x = c.alphabet[std::size_t(morvane::test::cipher_position(p, k))];
    EXPECT_EQ(encipher(Letters{std::uint8_t(p)}, {k}, c.alphabet)[0], x);
    EXPECT_EQ(decipher(Letters{x}, {k}, c.alphabet)[0], p);
  }
}

TEST(PeriodicIc, TheKeyLengthAndItsMultiplesStandOut) {
  const Case c;
  const auto ic = periodic_ic(c.cipher);
  for (int len = 1; len <= kMaxKeyLen; ++len) {
    const LengthIc& x = ic[std::size_t(len - 1)];
    EXPECT_EQ(x.key_len, len);
    ASSERT_EQ(x.columns.size(), std::size_t(len));
    EXPECT_NEAR(x.mean, std::accumulate(x.columns.begin(), x.columns.end(), 0.0) / len, 1e-12);
    if (len % 4 == 0) EXPECT_GT(x.mean, 0.045) << len;  // Russian: about 0.055
    else EXPECT_LT(x.mean, 0.045) << len;
  }
  // A column of one letter has no pairs: 0.
  EXPECT_EQ(periodic_ic({7, 7, 7})[2].columns[0], 0.0);
}

SolveOptions seeded(int threads) {
  SolveOptions o;
  o.seed = 11;
  o.threads = threads;
  o.top = 3;
  return o;
}

TEST(Solve, BreaksAGeneratedCaseWithTheKeyLengthUnknown) {
  const Case c;
  const SolveResult r = solve(shipped_model(), c.cipher, seeded(2));
  ASSERT_EQ(r.status, SolveStatus::ok);
  EXPECT_EQ(r.best.key_len, 4);
  EXPECT_GE(share_right(decipher(c.cipher, r.best.key, r.best.alphabet), c.plain), 0.98);
  EXPECT_EQ(r.best.key[0], 0);  // the rotation with column 0 at А
  EXPECT_EQ(r.letters_used, c.cipher.size());
  EXPECT_NEAR(r.best.score, shipped_model().score(decipher(c.cipher, r.best.key, r.best.alphabet)), 1e-12);
  // Every length tried is reported, the chosen one among them; the course never falls.
  ASSERT_FALSE(r.lengths.empty());
  EXPECT_TRUE(std::any_of(r.lengths.begin(), r.lengths.end(), [](const LengthTrial& t) { return t.key_len == 4; }));
  ASSERT_FALSE(r.course.empty());
  EXPECT_TRUE(std::is_sorted(r.course.begin(), r.course.end()));
  EXPECT_GE(r.top.size(), 1u);
  EXPECT_EQ(r.top.front().key, r.best.key);
}

TEST(Solve, TheSameSeedGivesTheSameResultForAnyNumberOfThreads) {
  const Case c;
  const SolveResult one = solve(shipped_model(), c.cipher, seeded(1));
  const SolveResult two = solve(shipped_model(), c.cipher, seeded(2));
  EXPECT_EQ(one.best.key, two.best.key);
  EXPECT_EQ(one.best.alphabet, two.best.alphabet);
  EXPECT_EQ(one.best.score, two.best.score);
  EXPECT_EQ(one.course, two.course);
  ASSERT_EQ(one.lengths.size(), two.lengths.size());
  for (std::size_t i = 0; i < one.lengths.size(); ++i) {
    EXPECT_EQ(one.lengths[i].key_len, two.lengths[i].key_len);
    EXPECT_EQ(one.lengths[i].score, two.lengths[i].score);
  }
  EXPECT_EQ(one.confidence, two.confidence);
}

TEST(Solve, AGivenKeyOrAlphabetIsKept) {
  const Case c;
  SolveOptions with_key = seeded(2);
  with_key.key = c.key;
  SolveResult r = solve(shipped_model(), c.cipher, with_key);
  ASSERT_EQ(r.status, SolveStatus::ok);
  EXPECT_EQ(r.best.key, c.key);
  EXPECT_EQ(decipher(c.cipher, r.best.key, r.best.alphabet), c.plain);

  SolveOptions with_alphabet = seeded(2);
  with_alphabet.alphabet = c.alphabet;
  with_alphabet.min_key_len = with_alphabet.max_key_len = 4;
  r = solve(shipped_model(), c.cipher, with_alphabet);
  ASSERT_EQ(r.status, SolveStatus::ok);
  EXPECT_EQ(r.best.alphabet, c.alphabet);
  EXPECT_EQ(r.best.key, c.key);
  EXPECT_EQ(r.confidence, (std::array<double, kLetters>{}));

  SolveOptions both = with_key;
  both.alphabet = c.alphabet;
  r = solve(shipped_model(), c.cipher, both);
  EXPECT_EQ(decipher(c.cipher, r.best.key, r.best.alphabet), c.plain);
}

TEST(Solve, ConfidenceIsLowWhereTheTextSaysNothing) {
  // Without Ф and Щ and Ъ in the text their cipher letters never occur, so their places
  // cost nothing to swap; the common letters are sure.
  const Case c;
  const SolveResult r = solve(shipped_model(), c.cipher, seeded(2));
  ASSERT_EQ(r.best.key_len, 4);
  std::array<int, kLetters> count{};
  for (auto l : c.cipher) ++count[l];
  int sure = 0;
  for (int q = 0; q < kLetters; ++q) {
    EXPECT_GE(r.confidence[std::size_t(q)], 0.0);
    const int letter = r.best.alphabet[std::size_t(q)];
    if (count[std::size_t(letter)] == 0) {
      EXPECT_EQ(r.confidence[std::size_t(q)], 0.0);
    }
    if (count[std::size_t(letter)] >= 40) sure += r.confidence[std::size_t(q)] > 5.0;
    EXPECT_NE(r.rival[std::size_t(q)], q);
  }
  EXPECT_GE(sure, 5);
}

// The first 300 letters of the prose under an eleven-letter key: 27 letters a column,
// too few for the letter statistics to settle the key column by column.
struct ShortCase {
  Letters plain = [] {
    Letters all = test::prose_letters();
    all.resize(300);
    return all;
  }();
  std::vector<int> key = {12, 14, 4, 5, 11, 28, 25, 10, 22, 5, 9};  // М О Д Е Л Ь Щ И Ц Е Й
  Alphabet alphabet = drawn_alphabet(77);
  Letters cipher = encipher(plain, key, alphabet);

  // The key word among letter strings drawn at random, a few of other lengths, and one
  // drawn string again under a common shift (the same key).
  std::vector<std::vector<int>> words() const {
    std::mt19937 gen(5);
    std::vector<std::vector<int>> w;
    for (int i = 0; i < 3000; ++i) {
      std::vector<int> k(key.size());
      for (auto& l : k) l = int(gen() % 32);
      w.push_back(k);
    }
    w.push_back({1, 2, 3});
    w.push_back(std::vector<int>(16, 7));
    std::vector<int> shifted = w[10];
    for (auto& l : shifted) l = (l + 9) % 32;
    w.push_back(shifted);
    w.insert(w.begin() + 1234, key);
    return w;
  }
};

TEST(WordKeys, TheKeyWordComesFirstWithItsAlphabet) {
  const ShortCase c;
  const SearchSpace space(shipped_model(), c.cipher, 11);
  const auto words = c.words();
  const std::vector<WordKey> one = word_keys(space, words, 3000, 50, 1);
  ASSERT_EQ(one.size(), 50u);
  std::vector<int> relative = c.key;
  for (auto& k : relative) k = (k - c.key[0] + 32) % 32;
  EXPECT_EQ(one[0].key, relative);
  EXPECT_EQ(decipher(c.cipher, one[0].key, [&] {
              Alphabet a{};
              for (int l = 0; l < kLetters; ++l) a[std::size_t(one[0].pos[std::size_t(l)])] = std::uint8_t(l);
              return a;
            }()),
            c.plain);
  // Best by pairs first; each key once, column 0 at 0; the same for any number of threads.
  for (std::size_t i = 1; i < one.size(); ++i) EXPECT_NE(one[i].key, one[0].key);
  for (const WordKey& w : one) EXPECT_EQ(w.key[0], 0);
  const std::vector<WordKey> two = word_keys(space, words, 3000, 50, 2);
  ASSERT_EQ(two.size(), one.size());
  for (std::size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(two[i].key, one[i].key);
    EXPECT_EQ(two[i].rank, one[i].rank);
  }
  // Words of other lengths only: nothing.
  EXPECT_TRUE(word_keys(space, {{1, 2, 3}, std::vector<int>(12, 1)}, 100, 10, 2).empty());
}

TEST(Solve, TriesTheKeyWordsWhereTheStatisticsAloneFindNothing) {
  const ShortCase c;
  std::vector<int> asked;
  SolveOptions o = seeded(2);
  o.key_words = [&](int len) {
    asked.push_back(len);
    return len == 11 ? c.words() : std::vector<std::vector<int>>{};
  };
  const SolveResult r = solve(shipped_model(), c.cipher, o);
  ASSERT_EQ(r.status, SolveStatus::ok);
  EXPECT_EQ(decipher(c.cipher, r.best.key, r.best.alphabet), c.plain);
  EXPECT_EQ(r.best.key_len, 11);
  EXPECT_TRUE(r.best.from_words);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), 11);  // the search stops at the length solved
  const auto trial = std::find_if(r.lengths.begin(), r.lengths.end(), [](const LengthTrial& t) { return t.key_len == 11; });
  ASSERT_NE(trial, r.lengths.end());
  EXPECT_EQ(trial->words, int(c.words().size()));
  EXPECT_EQ(std::count_if(r.lengths.begin(), r.lengths.end(), [](const LengthTrial& t) { return t.key_len == 11; }), 1);
  EXPECT_TRUE(std::is_sorted(r.course.begin(), r.course.end()));

  o.threads = 1;
  const SolveResult one = solve(shipped_model(), c.cipher, o);
  EXPECT_EQ(one.best.key, r.best.key);
  EXPECT_EQ(one.best.alphabet, r.best.alphabet);
  EXPECT_EQ(one.course, r.course);
}

TEST(Solve, AsksForNoKeyWordsWhereTheyAreNotNeeded) {
  const Case c;  // 971 letters, key length 4: long columns
  const ShortCase s;
  int asked = 0;
  auto count = [&](int) {
    ++asked;
    return std::vector<std::vector<int>>{};
  };
  SolveOptions o = seeded(2);
  o.key_words = count;
  EXPECT_FALSE(solve(shipped_model(), c.cipher, o).best.from_words);
  // With the key or the alphabet given there is nothing the words could add.
  SolveOptions with_key = seeded(2);
  with_key.key_words = count;
  with_key.key = s.key;
  solve(shipped_model(), s.cipher, with_key);
  SolveOptions with_alphabet = seeded(2);
  with_alphabet.key_words = count;
  with_alphabet.alphabet = s.alphabet;
  with_alphabet.min_key_len = with_alphabet.max_key_len = 11;
  solve(shipped_model(), s.cipher, with_alphabet);
  EXPECT_EQ(asked, 0);
}

TEST(Solve, AsksForTheWordsOfThreeLengthsAtMostAndPassesOverWhatCannotBeAKey) {
  // Letters drawn at random: no length is ever solved, and every one has short columns.
  std::mt19937 gen(9);
  Letters noise(300);
  for (auto& l : noise) l = std::uint8_t(gen() % 32);
  std::vector<int> asked;
  SolveOptions o = seeded(2);
  o.effort = 0.2;  // the search's depth does not matter here
  o.key_words = [&](int len) {
    asked.push_back(len);
    return std::vector<std::vector<int>>{};
  };
  const SolveResult r = solve(shipped_model(), noise, o);
  ASSERT_EQ(r.status, SolveStatus::ok);
  // Words that cannot be keys (out of range, or of another length) are passed over.
  o.key_words = [](int len) { return std::vector<std::vector<int>>{{40, 1}, std::vector<int>(std::size_t(len), 32), {1}}; };
  const SolveResult passed_over = solve(shipped_model(), noise, o);
  ASSERT_EQ(passed_over.status, SolveStatus::ok);
  EXPECT_FALSE(passed_over.best.from_words);
  for (const LengthTrial& t : passed_over.lengths) EXPECT_EQ(t.words, 0) << t.key_len;
  // The first three lengths searched whose columns are short (under 150 letters: 3 and up).
  std::vector<int> short_columns;
  for (const LengthTrial& t : r.lengths)
    if (t.key_len >= 3 && short_columns.size() < 3) short_columns.push_back(t.key_len);
  EXPECT_EQ(short_columns.size(), 3u);
  EXPECT_EQ(asked, short_columns);
}

TEST(Solve, RefusesWhatItCannotSearch) {
  const Case c;
  const Model& m = shipped_model();
  struct Bad {
    const char* what;
    SolveOptions options;
    Letters cipher;
    SolveStatus status;
  };
  auto opts = [](auto change) {
    SolveOptions o;
    change(o);
    return o;
  };
  const Letters few(kMinLetters - 1, 3);
  const std::vector<Bad> cases = {
      {"too few letters", {}, few, SolveStatus::too_short},
      {"no letters", {}, {}, SolveStatus::too_short},
      {"lengths reversed", opts([](SolveOptions& o) { o.min_key_len = 6; o.max_key_len = 5; }), c.cipher, SolveStatus::bad_options},
      {"length beyond 16", opts([](SolveOptions& o) { o.max_key_len = 17; o.min_key_len = 17; }), c.cipher, SolveStatus::bad_options},
      {"key letter out of range", opts([](SolveOptions& o) { o.key = std::vector<int>{1, 32}; }), c.cipher, SolveStatus::bad_options},
      {"empty key", opts([](SolveOptions& o) { o.key = std::vector<int>{}; }), c.cipher, SolveStatus::bad_options},
      {"alphabet with a letter twice", opts([](SolveOptions& o) { Alphabet a{}; o.alphabet = a; }), c.cipher, SolveStatus::bad_options},
      {"not letter indices", {}, Letters(100, 40), SolveStatus::bad_options},
  };
  for (const auto& b : cases) {
    const SolveResult r = solve(m, b.cipher, b.options);
    EXPECT_EQ(r.status, b.status) << b.what;
  }
  EXPECT_EQ(solve(Model{}, c.cipher, {}).status, SolveStatus::bad_options);
}

}  // namespace
}  // namespace morvane::ngram

namespace morvane::ngram {
namespace {

// A key of one letter is a simple substitution: short prose under drawn alphabets, the
// key length given, comes out nearly whole, the same for any number of threads.
TEST(Solve, AKeyOfOneLetterIsBrokenAsASimpleSubstitution) {
  for (const std::size_t letters : {150, 282})
    for (const unsigned seed : {1u, 4u, 10u}) {
      const auto e = test::enciphered_prose(letters, 1, seed);
      SolveOptions o;
      o.min_key_len = o.max_key_len = 1;
      o.seed = seed;
      const SolveResult r = solve(shipped_model(), e.cipher, o);
      ASSERT_EQ(r.status, SolveStatus::ok);
      const Letters plain = decipher(e.cipher, r.best.key, r.best.alphabet);
      EXPECT_GE(share_right(plain, e.plain), 0.9) << letters << " letters, seed " << seed;
      if (seed == 1) {
        o.threads = 3;
        const SolveResult r3 = solve(shipped_model(), e.cipher, o);
        EXPECT_EQ(r3.best.key, r.best.key);
        EXPECT_EQ(r3.best.alphabet, r.best.alphabet);
      }
    }
}

}  // namespace
}  // namespace morvane::ngram
