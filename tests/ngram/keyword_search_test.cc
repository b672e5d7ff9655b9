// The search over keyword alphabets on prose the model never saw: 100 and 150 letters
// enciphered with an alphabet built from a word hidden among many decoy words, broken with
// the key length known and not; and random letters, which it must not pass for Russian.
#include <gtest/gtest.h>

#include <random>

#include "base/periodic.h"
#include "ngram/keyword_search.h"
#include "ngram/verdict.h"
#include "prose.h"

namespace morvane::ngram {
namespace {

using test::prose_letters;
using test::shipped_model;

std::vector<int> letters_of(std::initializer_list<int> l) { return l; }

// The word (letter indices) among `decoys` random words of 5 to 10 letters.
std::vector<std::vector<int>> word_list(const std::vector<int>& word, int decoys, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<std::vector<int>> words;
  for (int i = 0; i < decoys; ++i) {
    std::vector<int> w(5 + gen() % 6);
    for (int& x : w) x = int(gen() % kLetters);
    words.push_back(w);
    if (i == decoys / 2) words.push_back(word);
  }
  return words;
}

Letters enciphered(const Letters& plain, const std::vector<int>& key, const Alphabet& a) {
  Letters c(plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) c[i] = a[(plain[i] + key[i % key.size()]) % kLetters];
  return c;
}

double share_right(const Letters& a, const Letters& b) {
  std::size_t same = 0;
  for (std::size_t i = 0; i < a.size(); ++i) same += a[i] == b[i];
  return double(same) / double(a.size());
}

TEST(KeywordSearch, FindsTheAlphabetOfAWordAmongDecoysOnShortProse) {
  // ПАРОХОД and a key of five letters (КОШКА); then ЛЕСНИЧИЙ with a key of three (ДОМ).
  const std::vector<int> parohod{15, 0, 16, 14, 21, 14, 4}, lesnichiy{11, 5, 17, 13, 8, 23, 8, 9};
  struct Case {
    std::size_t letters;
    std::vector<int> word, key;
    std::vector<int> lengths;
  } cases[] = {{100, parohod, {10, 14, 24, 10, 0}, {5}},
               {150, lesnichiy, {4, 14, 12}, {2, 3, 4, 5, 6}}};
  const Model& model = shipped_model();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    const Letters all = prose_letters();
    const Letters plain(all.begin(), all.begin() + std::ptrdiff_t(c.letters));
    const std::vector<Alphabet> alphabets = keyword_alphabets(word_list(c.word, 20000, 3));
    const Alphabet truth = keyword_alphabets({c.word})[0];
    const Letters cipher = enciphered(plain, c.key, truth);
    KeywordSearchOptions o;
    o.lengths = c.lengths;
    o.effort = 0.25;
    o.threads = 2;
    const KeywordSearchResult r = search_keyword_alphabets(model, cipher, alphabets, o);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.best.alphabet, truth);
    EXPECT_EQ(r.best.key, c.key);
    EXPECT_GE(share_right(decipher(cipher, r.best.key, r.best.alphabet), plain), 0.99);
    // Judged as a search over few alphabets, it is confirmed.
    EXPECT_TRUE(judge(model, keyword_solve_result(r, cipher.size()), {}).confirmed) << r.best.score - model.typical_random();
  }
}

TEST(KeywordSearch, RandomLettersAreNotConfirmedAndThreadsDoNotChangeTheResult) {
  const Model& model = shipped_model();
  std::mt19937 gen(9);
  Letters cipher(120);
  for (auto& x : cipher) x = std::uint8_t(gen() % kLetters);
  const std::vector<Alphabet> alphabets = keyword_alphabets(word_list(letters_of({1, 2, 3, 4, 5}), 20000, 4));
  KeywordSearchOptions o;
  o.lengths = {3, 4, 5};
  o.effort = 0.25;
  o.threads = 1;
  const KeywordSearchResult one = search_keyword_alphabets(model, cipher, alphabets, o);
  o.threads = 3;
  const KeywordSearchResult three = search_keyword_alphabets(model, cipher, alphabets, o);
  ASSERT_TRUE(one.found);
  EXPECT_EQ(one.best.key, three.best.key);
  EXPECT_EQ(one.best.alphabet, three.best.alphabet);
  EXPECT_FALSE(judge(model, keyword_solve_result(one, cipher.size()), {}).confirmed);
}

}  // namespace
}  // namespace morvane::ngram
