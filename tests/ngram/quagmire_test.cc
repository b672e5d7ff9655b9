// The Quagmire I, III and IV solver: prose enciphered with each is broken with the key length
// not given (III and IV with the ciphertext alphabet given, or the key given) and confirmed by the
// verdict; random letters are not; the result is the
// same for one and four threads; what the options give is kept, and options that
// contradict themselves are refused.
#include "ngram/family.h"
#include "ngram/quagmire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

#include "base/periodic.h"
#include "ngram/rng.h"
#include "ngram/verdict.h"
#include "prose.h"

namespace morvane::ngram::test {
namespace {

LetterOrder drawn_order(Rng& rng) {
  std::vector<int> a(kLetters);
  std::iota(a.begin(), a.end(), 0);
  for (int i = kLetters - 1; i > 0; --i) std::swap(a[std::size_t(i)], a[rng.below(std::uint32_t(i + 1))]);
  return *LetterOrder::of(a);
}

Alphabet alphabet_of(const LetterOrder& o) {
  Alphabet a{};
  for (int q = 0; q < kLetters; ++q) a[std::size_t(q)] = std::uint8_t(o.at(q));
  return a;
}

// A text enciphered by one of the Quagmires with drawn alphabets and key.
struct QuagmireText {
  Letters plain, cipher;
  std::vector<int> key;
  LetterOrder kp, kc;
};

QuagmireText enciphered(CipherKind kind, const Letters& plain, int key_len, std::uint64_t seed) {
  Rng rng(seed);
  const CipherRule& rule = cipher_rule(kind);
  QuagmireText t;
  t.plain = plain;
  for (int j = 0; j < key_len; ++j) t.key.push_back(int(rng.below(kLetters)));
  t.kp = rule.plain_keyed ? drawn_order(rng) : LetterOrder::straight(kLetters);
  t.kc = rule.one_alphabet ? t.kp : rule.cipher_keyed ? drawn_order(rng) : LetterOrder::straight(kLetters);
  const std::vector<int> p(plain.begin(), plain.end());
  const std::vector<int> c = encipher_letters(rule, {t.kp, t.kc}, t.key, p);
  t.cipher.assign(c.begin(), c.end());
  return t;
}

Letters prose(std::size_t letters) {
  const Letters all = prose_letters();
  return Letters(all.begin(), all.begin() + long(std::min(letters, all.size())));
}

double share_right(const Letters& a, const Letters& b) {
  std::size_t same = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) same += a[i] == b[i];
  return double(same) / double(a.size());
}

SolveOptions options_with(std::uint64_t seed, int threads) {
  SolveOptions o;
  o.seed = seed;
  o.threads = threads;
  o.min_key_len = 1;
  o.max_key_len = 12;
  return o;
}

struct BreakCase {
  const char* name;
  CipherKind kind;
  std::size_t letters;
  int key_len;
  std::uint64_t seed;
  bool kc_given;  // the ciphertext alphabet given (for III, the one alphabet)
  bool key_given = false;
};

// Quagmire III and IV are broken from the ciphertext alone only now and then (bench/quagmire);
// with the ciphertext alphabet given, the key, its length and Kp are found; with the key
// given, the alphabets.
const BreakCase kBreakCases[] = {
    {"quagmire1", CipherKind::quagmire1, 500, 7, 11, false},
    {"quagmire1 short", CipherKind::quagmire1, 300, 4, 14, false},
    {"quagmire3 alphabet given", CipherKind::quagmire3, 300, 6, 12, true},
    {"quagmire4 Kc given", CipherKind::quagmire4, 400, 5, 13, true},
    // With the key given, the alphabet is found by the counts of letters and letter pairs
    // (by the letters alone, neither was).
    {"quagmire3 key given", CipherKind::quagmire3, 500, 9, 17, false, true},
    {"quagmire4 key given", CipherKind::quagmire4, 500, 5, 19, false, true},
};

class QuagmireBreak : public ::testing::TestWithParam<BreakCase> {};

TEST_P(QuagmireBreak, BreaksProse) {
  {
    const BreakCase& c = GetParam();
    const QuagmireText t = enciphered(c.kind, prose(c.letters), c.key_len, c.seed);
    SolveOptions o = options_with(5, 2);
    if (c.kc_given) o.alphabet = alphabet_of(t.kc);
    if (c.key_given) o.key = t.key;
    const SolveResult r = solve_quagmire(shipped_model(), t.cipher, c.kind, o);
    ASSERT_EQ(r.status, SolveStatus::ok);
    EXPECT_EQ(r.best.cipher, c.kind);
    EXPECT_EQ(r.best.key_len % c.key_len, 0) << r.best.key_len;
    EXPECT_GE(share_right(decipher_candidate(r.best, t.cipher), t.plain), 0.9);
    if (c.kind == CipherKind::quagmire1) {
      EXPECT_EQ(r.best.alphabet, straight_alphabet());
    }
    if (c.kind == CipherKind::quagmire3) {
      EXPECT_EQ(r.best.alphabet, r.best.plain_alphabet);
    }
    EXPECT_EQ(r.degenerate, Degeneracy::none);
    const Verdict v = judge(shipped_model(), r, o);
    EXPECT_TRUE(v.confirmed) << why_code(v.why) << " score " << r.best.score << " bar " << v.threshold;
    ASSERT_FALSE(r.top.empty());
    EXPECT_EQ(r.top.front().key, r.best.key);
    EXPECT_FALSE(r.lengths.empty());
    EXPECT_FALSE(r.course.empty());
    EXPECT_EQ(r.letters_used, t.cipher.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Quagmire, QuagmireBreak, ::testing::ValuesIn(kBreakCases),
                         [](const ::testing::TestParamInfo<BreakCase>& i) {
                           std::string name = i.param.name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

TEST(Quagmire, KeyWordsStartQuagmireI) {
  // Columns of 18 or 19 letters: the key word among others offered as keys is found and kept.
  const QuagmireText t = enciphered(CipherKind::quagmire1, prose(300), 16, 61);
  Rng rng(62);
  std::vector<std::vector<int>> words;
  for (int w = 0; w < 200; ++w) {
    std::vector<int> word;
    for (int j = 0; j < 16; ++j) word.push_back(int(rng.below(kLetters)));
    words.push_back(word);
  }
  words.insert(words.begin() + 117, t.key);
  SolveOptions o = options_with(7, 2);
  o.max_key_len = 16;
  o.key_words = [&](int len) { return len == 16 ? words : std::vector<std::vector<int>>{}; };
  const SolveResult r = solve_quagmire(shipped_model(), t.cipher, CipherKind::quagmire1, o);
  ASSERT_EQ(r.status, SolveStatus::ok);
  EXPECT_GE(share_right(decipher_candidate(r.best, t.cipher), t.plain), 0.9);
  EXPECT_TRUE(r.best.from_words);
  EXPECT_TRUE(judge(shipped_model(), r, o).confirmed);
}

TEST(Quagmire, RandomLettersAreNotConfirmed) {
  for (const CipherKind kind : {CipherKind::quagmire1, CipherKind::quagmire3, CipherKind::quagmire4}) {
    SCOPED_TRACE(cipher_rule(kind).name);
    Rng rng(77);
    Letters noise(300);
    for (auto& l : noise) l = std::uint8_t(rng.below(kLetters));
    SolveOptions o = options_with(3, 2);
    o.max_key_len = 8;
    o.effort = 0.35;
    const SolveResult r = solve_quagmire(shipped_model(), noise, kind, o);
    ASSERT_EQ(r.status, SolveStatus::ok);
    EXPECT_FALSE(judge(shipped_model(), r, o).confirmed) << r.best.score;
  }
}

TEST(Quagmire, SameResultForOneAndFourThreads) {
  const QuagmireText t = enciphered(CipherKind::quagmire4, prose(300), 6, 21);
  SolveOptions o = options_with(9, 1);
  o.top = 4;
  o.max_key_len = 8;
  o.effort = 0.35;
  const SolveResult one = solve_quagmire(shipped_model(), t.cipher, CipherKind::quagmire4, o);
  o.threads = 4;
  const SolveResult four = solve_quagmire(shipped_model(), t.cipher, CipherKind::quagmire4, o);
  ASSERT_EQ(one.top.size(), four.top.size());
  for (std::size_t i = 0; i < one.top.size(); ++i) {
    EXPECT_EQ(one.top[i].key, four.top[i].key) << i;
    EXPECT_EQ(one.top[i].alphabet, four.top[i].alphabet) << i;
    EXPECT_EQ(one.top[i].plain_alphabet, four.top[i].plain_alphabet) << i;
    EXPECT_EQ(one.top[i].score, four.top[i].score) << i;
  }
  EXPECT_EQ(one.course, four.course);
  EXPECT_EQ(one.agreeing, four.agreeing);
}

TEST(Quagmire, KeepsWhatIsGivenAndFindsTheRest) {
  // Quagmire IV with the key and Kc given: only Kp is searched, on a short text.
  const QuagmireText t = enciphered(CipherKind::quagmire4, prose(250), 9, 31);
  SolveOptions o = options_with(1, 2);
  o.key = t.key;
  o.alphabet = alphabet_of(t.kc);
  const SolveResult r = solve_quagmire(shipped_model(), t.cipher, CipherKind::quagmire4, o);
  ASSERT_EQ(r.status, SolveStatus::ok);
  EXPECT_EQ(r.best.key, t.key);
  EXPECT_EQ(r.best.alphabet, alphabet_of(t.kc));
  // Kp is found for the letters the text has; the others' places are anybody's guess.
  for (const std::uint8_t p : t.plain) EXPECT_EQ(r.best.plain_alphabet[std::size_t(t.kp.position(p))], p);
  EXPECT_EQ(decipher_candidate(r.best, t.cipher), t.plain) << r.best.score << " true " << shipped_model().score(t.plain);
}

TEST(Quagmire, RefusesOptionsThatContradictThemselves) {
  const QuagmireText t = enciphered(CipherKind::quagmire3, prose(200), 3, 41);
  Alphabet twice = straight_alphabet();
  twice[1] = 0;
  Alphabet other = straight_alphabet();
  std::swap(other[2], other[3]);
  struct Refused {
    const char* name;
    CipherKind kind;
    SolveOptions options;
  };
  std::vector<Refused> cases;
  cases.push_back({"not a quagmire with Kp", CipherKind::quagmire2, {}});
  cases.push_back({"vigenere", CipherKind::vigenere, {}});
  SolveOptions o;
  o.min_key_len = 5;
  o.max_key_len = 4;
  cases.push_back({"lengths crossed", CipherKind::quagmire4, o});
  o = {};
  o.max_key_len = kMaxKeyLen + 1;
  cases.push_back({"length too long", CipherKind::quagmire4, o});
  o = {};
  o.alphabet = twice;
  cases.push_back({"a letter twice", CipherKind::quagmire4, o});
  o = {};
  o.key = std::vector<int>{1, 32};
  cases.push_back({"key letter out of range", CipherKind::quagmire3, o});
  o = {};
  o.alphabet = straight_alphabet();
  o.plain_alphabet = other;
  cases.push_back({"two alphabets for quagmire3", CipherKind::quagmire3, o});
  o = {};
  o.alphabet = other;
  cases.push_back({"a keyed Kc for quagmire1", CipherKind::quagmire1, o});
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(solve_quagmire(shipped_model(), t.cipher, c.kind, c.options).status, SolveStatus::bad_options);
  }
  const Letters few(t.cipher.begin(), t.cipher.begin() + long(kMinLetters - 1));
  EXPECT_EQ(solve_quagmire(shipped_model(), few, CipherKind::quagmire4, {}).status, SolveStatus::too_short);
}

TEST(Quagmire, StopsWhenAskedWithTheStatusStopped) {
  const QuagmireText t = enciphered(CipherKind::quagmire4, prose(300), 5, 51);
  const std::atomic<bool> stop{true};
  SolveOptions o = options_with(1, 2);
  o.stop = &stop;
  EXPECT_EQ(solve_quagmire(shipped_model(), t.cipher, CipherKind::quagmire4, o).status, SolveStatus::stopped);
}

}  // namespace
}  // namespace morvane::ngram::test
