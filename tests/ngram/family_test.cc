// Naming a result by the simplest cipher that deciphers it alike: every pair of alphabet
// shapes (straight turned, straight backwards, mixed, the other one turned) rewritten, and
// the rewritten candidate checked to decipher letters exactly as the one it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "ngram/family.h"
#include "prose.h"

namespace morvane::ngram {
namespace {

Alphabet turned(int r) {
  Alphabet a{};
  for (int q = 0; q < kLetters; ++q) a[q] = std::uint8_t((q + r) % kLetters);
  return a;
}

Alphabet backwards(int r) {
  Alphabet a{};
  for (int q = 0; q < kLetters; ++q) a[q] = std::uint8_t(((r - q) % kLetters + kLetters) % kLetters);
  return a;
}

Alphabet mixed(unsigned seed) {
  Alphabet a = straight_alphabet();
  std::mt19937 rng(seed);
  std::shuffle(a.begin(), a.begin() + kLetters, rng);
  return a;
}

Alphabet turn_of_mixed(unsigned seed, int t) {
  const Alphabet m = mixed(seed);
  Alphabet a{};
  for (int i = 0; i < kLetters; ++i) a[i] = m[(i + t) % kLetters];
  return a;
}

struct Shape {
  const char* name;
  Alphabet plain, cipher;
  CipherKind simplest;
};

TEST(SimplestForm, EveryShapeOfTwoAlphabetsIsRewrittenToTheSimplestCipherThatDeciphersAlike) {
  const Shape shapes[] = {
      {"both turned", turned(5), turned(11), CipherKind::vigenere},
      {"plain backwards, cipher turned", backwards(3), turned(7), CipherKind::beaufort},
      {"plain turned, cipher backwards", turned(9), backwards(20), CipherKind::beaufort},
      {"both backwards", backwards(4), backwards(30), CipherKind::vigenere},
      {"plain turned, cipher mixed", turned(6), mixed(1), CipherKind::quagmire2},
      {"plain backwards, cipher mixed", backwards(13), mixed(2), CipherKind::quagmire2},
      {"plain mixed, cipher turned", mixed(3), turned(2), CipherKind::quagmire1},
      {"plain mixed, cipher backwards", mixed(4), backwards(17), CipherKind::quagmire1},
      {"cipher the plain one turned", mixed(5), turn_of_mixed(5, 12), CipherKind::quagmire3},
      {"two mixed", mixed(6), mixed(7), CipherKind::quagmire4},
  };
  std::mt19937 rng(42);
  Letters cipher(400);
  for (auto& c : cipher) c = std::uint8_t(rng() % kLetters);
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    Candidate c;
    c.cipher = CipherKind::quagmire4;
    c.key = {3, 0, 17, 25, 9};
    c.key_len = 5;
    c.plain_alphabet = s.plain;
    c.alphabet = s.cipher;
    const Candidate simple = simplest_form(c);
    EXPECT_EQ(simple.cipher, s.simplest);
    EXPECT_EQ(decipher_candidate(simple, cipher), decipher_candidate(c, cipher));
    const CipherRule& rule = cipher_rule(simple.cipher);
    if (!rule.plain_keyed) {
      EXPECT_EQ(simple.plain_alphabet, straight_alphabet());
    }
    if (!rule.cipher_keyed) {
      EXPECT_EQ(simple.alphabet, straight_alphabet());
    }
  }
}

TEST(SimplestForm, TodaysCipherWithAStraightAlphabetIsAVigenereAndOtherRulesStayAsTheyAre) {
  Candidate q2;
  q2.key = {1, 2, 3};
  q2.key_len = 3;
  q2.alphabet = turned(4);
  const Candidate v = simplest_form(q2);
  EXPECT_EQ(v.cipher, CipherKind::vigenere);
  EXPECT_EQ(v.key, (std::vector<int>{5, 6, 7}));

  Candidate porta = q2;
  porta.cipher = CipherKind::porta;
  porta.alphabet = straight_alphabet();
  EXPECT_EQ(simplest_form(porta).cipher, CipherKind::porta);
  EXPECT_EQ(simplest_form(porta).key, porta.key);
}

// An unnamed cipher is found by trying the family cheapest first, and named right.
// The answer an unnamed run shows when none is confirmed: the best-scoring of those whose
// key is at most kMaxKeyLen letters (a long straight-alphabet key fits any letters well),
// today's cipher's on a tie; a confirmed one before any.
TEST(SolveFamily, AnUnconfirmedRunShowsTheBestScoringAnswerOfAKeyUpToSixteenLetters) {
  struct Given {
    CipherKind kind;
    int key_len;
    double score;
    bool confirmed;
  };
  struct Case {
    const char* what;
    std::vector<Given> answers;
    std::size_t shown;
  };
  const std::vector<Case> cases = {
      {"a keyword Quagmire III over today's cipher's wrong answer",
       {{CipherKind::vigenere, 7, -4.6, false},
        {CipherKind::quagmire2, 11, -3.9, false},
        {CipherKind::quagmire1, 11, -3.8, false},
        {CipherKind::quagmire3, 11, -2.4, false}},
       3},
      {"a straight key of 50 letters passed over",
       {{CipherKind::beaufort, 50, -2.0, false}, {CipherKind::quagmire2, 5, -3.9, false}},
       1},
      {"only long keys: the best of them",
       {{CipherKind::vigenere, 40, -2.5, false}, {CipherKind::beaufort, 50, -2.0, false}},
       1},
      {"a tie goes to today's cipher",
       {{CipherKind::quagmire1, 6, -3.0, false}, {CipherKind::quagmire2, 6, -3.0, false}},
       1},
      {"a confirmed answer first, whatever the scores",
       {{CipherKind::quagmire2, 6, -2.0, false}, {CipherKind::vigenere, 4, -2.6, true},
        {CipherKind::quagmire3, 6, -1.9, true}},
       1},
      {"an answer without a key is never chosen over one with",
       {{CipherKind::quagmire3, 0, 0.0, false}, {CipherKind::quagmire2, 6, -4.0, false}},
       1},
  };
  for (const Case& c : cases) {
    std::vector<SolveResult> results;
    for (const Given& g : c.answers) {
      SolveResult r;
      r.best.cipher = g.kind;
      r.best.key_len = g.key_len;
      r.best.score = g.score;
      results.push_back(r);
    }
    std::vector<SearchAnswer> answers;
    for (std::size_t i = 0; i < c.answers.size(); ++i)
      answers.push_back({&results[i], c.answers[i].confirmed, c.answers[i].kind});
    EXPECT_EQ(shown_answer(answers), c.shown) << c.what;
  }
}

TEST(SolveFamily, AutoNamesAVigenereABeaufortAndAQuagmireThree) {
  const Model& model = test::shipped_model();
  const Letters all = test::prose_letters();
  const std::vector<int> key{10, 14, 24, 10, 0};  // КОШКА
  std::vector<int> word;
  for (const int x : {15, 0, 16, 14, 21, 14, 4}) word.push_back(x);  // ПАРОХОД
  const LetterOrder keyed = keyword_order(word, kLetters);
  const LetterOrder straight = LetterOrder::straight(kLetters);
  struct Case {
    CipherKind cipher;
    Tableau tableau;
    std::ptrdiff_t letters;
  } cases[] = {{CipherKind::vigenere, {straight, straight}, 120},
               {CipherKind::beaufort, {straight, straight}, 120},
               {CipherKind::quagmire3, {keyed, keyed}, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(cipher_rule(c.cipher).name));
    const Letters plain(all.begin(), all.begin() + c.letters);
    const std::vector<int> p(plain.begin(), plain.end());
    const std::vector<int> enciphered = encipher_letters(cipher_rule(c.cipher), c.tableau, key, p);
    const Letters cipher(enciphered.begin(), enciphered.end());
    SolveOptions o;
    o.seed = 1;
    o.threads = 2;
    o.min_key_len = o.max_key_len = 5;  // keeps the mixed-alphabet searches short
    // The keyword among a few thousand decoys of its length stands for a dictionary.
    o.key_words = [&word](int length) {
      std::vector<std::vector<int>> words;
      if (length != int(word.size())) return words;
      std::mt19937 gen{static_cast<unsigned>(length)};
      for (int i = 0; i < 5000; ++i) {
        std::vector<int> w(std::size_t(length), 0);
        for (int& x : w) x = int(gen() % kLetters);
        words.push_back(w);
      }
      words.insert(words.begin() + 2500, word);
      return words;
    };
    const FamilyResult r = solve_family(model, cipher, std::nullopt, o);
    EXPECT_EQ(r.result.best.cipher, c.cipher);
    EXPECT_TRUE(r.verdict.confirmed);
    EXPECT_EQ(decipher_candidate(r.result.best, cipher), plain);
    ASSERT_FALSE(r.tried.empty());
    EXPECT_TRUE(r.tried.back().confirmed);
  }
}

}  // namespace
}  // namespace morvane::ngram
