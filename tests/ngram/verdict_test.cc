// The verdict confirms right decipherments of prose and nothing else: not a decipherment
// with a few or many letters of the alphabet swapped (82-88% right scores as high as the
// former "looks like Russian" bar asked), not uniform random letters, not a result
// whose restarts did not settle, not a text too short to search.
#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "ngram/search.h"
#include "ngram/verdict.h"
#include "prose.h"

namespace morvane::ngram {
namespace {

using test::enciphered_prose;
using test::shipped_model;

double share_right(const Letters& a, const Letters& b) {
  std::size_t same = 0;
  for (std::size_t i = 0; i < a.size(); ++i) same += a[i] == b[i];
  return double(same) / double(a.size());
}

// A result as a search that ended on `key` and `alphabet` would report it, its restarts
// all agreeing: what is judged is the decipherment alone.
SolveResult result_of(const Letters& cipher, const std::vector<int>& key, const Alphabet& alphabet) {
  SolveResult r;
  r.best.key_len = int(key.size());
  r.best.key = key;
  r.best.alphabet = alphabet;
  r.best.score = shipped_model().score(decipher(cipher, key, alphabet));
  r.letters_used = cipher.size();
  r.restarts = r.agreeing = 2;
  return r;
}

// The alphabet with the letters at these positions swapped in pairs: in every column the
// plain letters of those positions come out as one another.
Alphabet swapped(Alphabet a, const std::vector<std::pair<int, int>>& pairs) {
  for (auto [x, y] : pairs) std::swap(a[std::size_t(x)], a[std::size_t(y)]);
  return a;
}

TEST(Verdict, APartlyRightDeciphermentIsNotConfirmedThoughItsRestartsAgree) {
  // The true key with two, three or eight pairs of the alphabet's positions swapped: from
  // about a tenth to about half of the letters go wrong.
  const std::vector<std::vector<std::pair<int, int>>> swaps = {
      {{0, 1}, {4, 9}},
      {{0, 1}, {4, 9}, {6, 13}},
      {{0, 1}, {4, 9}, {6, 13}, {15, 20}, {17, 22}, {24, 27}, {28, 31}, {10, 19}}};
  struct Case {
    std::size_t letters;
    int key_len;
    unsigned seed;
  };
  for (const Case c : {Case{170, 5, 2}, Case{300, 5, 3}, Case{800, 8, 4}, Case{1200, 1, 5}}) {
    const auto e = enciphered_prose(c.letters, c.key_len, c.seed);
    const SolveResult truth = result_of(e.cipher, e.key, e.alphabet);
    // Judged as a search with nothing given would report it, and as one given the key.
    SolveOptions none, key_given;
    key_given.key = e.key;
    for (const SolveOptions* o : {&none, &key_given}) {
      const char* as = o->key ? "key given" : "nothing given";
      const Verdict right = judge(shipped_model(), truth, *o);
      EXPECT_TRUE(right.confirmed) << c.letters << ", " << as;
      EXPECT_GT(right.share_right, 0.9) << c.letters << ", " << as;
      for (const auto& pairs : swaps) {
        const SolveResult part = result_of(e.cipher, e.key, swapped(e.alphabet, pairs));
        const double share = share_right(e.plain, decipher(e.cipher, part.best.key, part.best.alphabet));
        const Verdict v = judge(shipped_model(), part, *o);
        if (share >= 0.9) continue;
        EXPECT_FALSE(v.confirmed) << c.letters << " letters, " << as << ", " << share << " right";
        EXPECT_EQ(v.why, VerdictWhy::low_score) << c.letters << ", " << as;
        EXPECT_LT(v.share_right, 0.9) << c.letters << ", " << as;
      }
    }
  }
}

// The same with the word breaks scored, where short texts are judged by the score of the
// plaintext with its breaks: the true decipherment of 100 or 150 letters is confirmed, and
// none with a few pairs of the alphabet swapped. The letters alone confirm no text of 100.
TEST(Verdict, WithItsWordBreaksAShortRightDeciphermentIsConfirmedAndAPartlyRightOneNot) {
  const std::vector<std::vector<std::pair<int, int>>> swaps = {
      {{0, 1}}, {{0, 1}, {4, 9}}, {{2, 14}, {4, 9}}, {{0, 1}, {4, 9}, {6, 13}}, {{0, 17}, {18, 14}, {5, 21}}};
  SolveOptions o;
  o.word_model = &test::shipped_word_model();
  o.word_breaks = test::prose_breaks();
  const auto with_breaks = [&](const Letters& cipher, const std::vector<int>& key, const Alphabet& alphabet) {
    SolveResult r = result_of(cipher, key, alphabet);
    r.restarts = 8;  // as a short text's search reports it: one restart on the best, well clear of the next
    r.agreeing = 1;
    r.margin = 0.6;
    const std::optional<WordStream> stream = word_stream(shipped_model(), o, cipher.size());
    EXPECT_TRUE(stream);
    r.word_breaks_used = true;
    r.word_score = test::shipped_word_model().score(stream_of(*stream, decipher(cipher, key, alphabet)));
    return r;
  };
  for (const auto& [letters, key_len] : {std::pair<std::size_t, int>{100, 3}, {100, 1}, {150, 6}}) {
    const auto e = enciphered_prose(letters, key_len, 21);
    const SolveResult truth = with_breaks(e.cipher, e.key, e.alphabet);
    const Verdict right = judge(shipped_model(), truth, o);
    EXPECT_TRUE(right.on_words);
    EXPECT_TRUE(right.confirmed) << letters << " letters: " << truth.word_score << " against " << right.word_threshold;
    SolveResult letters_alone = truth;
    letters_alone.word_breaks_used = false;
    if (letters == 100) {
      EXPECT_FALSE(judge(shipped_model(), letters_alone, o).confirmed);
    }
    for (const auto& pairs : swaps) {
      const Alphabet a = swapped(e.alphabet, pairs);
      const double share = share_right(e.plain, decipher(e.cipher, e.key, a));
      if (share >= 0.9) continue;
      const SolveResult part = with_breaks(e.cipher, e.key, a);
      const Verdict v = judge(shipped_model(), part, o);
      EXPECT_FALSE(v.confirmed) << letters << " letters, " << share << " right: " << part.word_score << " against "
                                << v.word_threshold;
      EXPECT_LT(v.share_right, 0.9) << letters;
    }
  }
}

// Swaps of rare letters leave a decipherment nearly right, its words' score just under the
// bar: it is not confirmed, and its estimate says most of its letters are right (by the
// letters' estimate it would say a quarter).
TEST(Verdict, WithItsWordBreaksANearlyRightDeciphermentIsEstimatedNearlyRight) {
  const std::vector<std::vector<std::pair<int, int>>> swaps = {
      {{20, 25}}, {{26, 29}}, {{22, 30}}, {{6, 24}}, {{20, 25}, {22, 30}}, {{6, 24}, {22, 30}},
      {{23, 21}}, {{9, 27}}, {{9, 27}, {23, 21}}, {{3, 6}}, {{3, 6}, {9, 27}}};
  SolveOptions o;
  o.word_model = &test::shipped_word_model();
  o.word_breaks = test::prose_breaks();
  int checked = 0;
  for (const auto& [letters, key_len] : {std::pair<std::size_t, int>{100, 3}, {100, 1}, {150, 6}}) {
    const auto e = enciphered_prose(letters, key_len, 21);
    const std::optional<WordStream> stream = word_stream(shipped_model(), o, e.cipher.size());
    ASSERT_TRUE(stream);
    for (const auto& pairs : swaps) {
      const Alphabet a = swapped(e.alphabet, pairs);
      const Letters plain = decipher(e.cipher, e.key, a);
      const double share = share_right(e.plain, plain);
      SolveResult r = result_of(e.cipher, e.key, a);
      r.restarts = 8;
      r.agreeing = 1;
      r.margin = 0.6;
      r.word_breaks_used = true;
      r.word_score = test::shipped_word_model().score(stream_of(*stream, plain));
      const Verdict v = judge(shipped_model(), r, o);
      ASSERT_TRUE(v.on_words);
      if (share < 0.9) EXPECT_LT(v.share_right, 0.9) << letters << " letters, " << share << " right";
      if (v.confirmed || share < 0.94) continue;
      ++checked;
      EXPECT_GE(v.share_right, 0.75) << letters << " letters, " << share << " right: " << r.word_score
                                     << " against " << v.word_threshold;
    }
  }
  EXPECT_GE(checked, 3);
}

TEST(Verdict, UniformRandomLettersAreNeverConfirmed) {
  // The short texts searched at every key length, as a user runs them; the long one at
  // the few lengths that a long text's search can fit best (one to three letters).
  struct Case {
    std::size_t letters;
    int max_key_len;
    unsigned seed;
  };
  for (const Case c : {Case{100, kMaxKeyLen, 1}, Case{250, kMaxKeyLen, 2}, Case{800, 3, 4}}) {
    std::mt19937 gen(c.seed);
    Letters text;
    for (std::size_t i = 0; i < c.letters; ++i) text.push_back(std::uint8_t(gen() % kLetters));
    SolveOptions o;
    o.seed = c.seed;
    o.threads = 2;
    o.max_key_len = c.max_key_len;
    const SolveResult r = solve(shipped_model(), text, o);
    ASSERT_EQ(r.status, SolveStatus::ok);
    const Verdict v = judge(shipped_model(), r, o);
    EXPECT_FALSE(v.confirmed) << c.letters << " letters, score " << r.best.score << ", threshold " << v.threshold;
    EXPECT_LT(v.share_right, 0.5) << c.letters;
  }
}

TEST(Verdict, ARightDeciphermentOfThreeHundredLettersIsConfirmed) {
  for (const int key_len : {1, 4, 7}) {
    const auto e = enciphered_prose(300, key_len, 11 + unsigned(key_len));
    SolveOptions o;
    o.seed = 7;
    o.threads = 2;
    const SolveResult r = solve(shipped_model(), e.cipher, o);
    ASSERT_EQ(r.status, SolveStatus::ok);
    const double share = share_right(e.plain, decipher(e.cipher, r.best.key, r.best.alphabet));
    ASSERT_GE(share, 0.95) << "key length " << key_len;
    const Verdict v = judge(shipped_model(), r, o);
    EXPECT_TRUE(v.confirmed) << "key length " << key_len << ": " << why_code(v.why) << ", score " << r.best.score
                             << ", threshold " << v.threshold;
    EXPECT_GT(v.share_right, 0.9) << "key length " << key_len;
  }
}

TEST(Verdict, ResultsThatCannotBeRightAreNotConfirmed) {
  const auto e = enciphered_prose(600, 6, 9);
  const SolveResult truth = result_of(e.cipher, e.key, e.alphabet);
  SolveOptions none;
  ASSERT_TRUE(judge(shipped_model(), truth, none).confirmed);

  SolveResult unsettled = truth;  // eight restarts, each on another decipherment
  unsettled.restarts = 8;
  unsettled.agreeing = 1;
  unsettled.margin = 0.05;
  SolveResult flat = truth;
  flat.degenerate = Degeneracy::short_cycle;
  SolveResult short_text;
  short_text.status = SolveStatus::too_short;
  const std::pair<const SolveResult*, VerdictWhy> cases[] = {
      {&unsettled, VerdictWhy::disagreeing}, {&flat, VerdictWhy::degenerate}, {&short_text, VerdictWhy::not_searched}};
  for (const auto& [r, why] : cases) {
    const Verdict v = judge(shipped_model(), *r, none);
    EXPECT_FALSE(v.confirmed) << why_code(why);
    EXPECT_EQ(v.why, why);
    if (why != VerdictWhy::disagreeing) {
      EXPECT_EQ(v.share_right, 0) << why_code(why);
    }
  }
}

// The capitals of a UTF-8 string as letter indices (А..Я; anything else dropped).
Letters capitals(std::string_view utf8) {
  static constexpr std::u32string_view kAbc = U"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
  Letters out;
  for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
    const unsigned char a = static_cast<unsigned char>(utf8[i]), b = static_cast<unsigned char>(utf8[i + 1]);
    if (a != 0xD0 && a != 0xD1) continue;
    const char32_t c = char32_t(((a & 0x1F) << 6) | (b & 0x3F));
    if (const std::size_t at = kAbc.find(c); at != kAbc.npos) out.push_back(std::uint8_t(at)), ++i;
  }
  return out;
}

// A keyword alphabet with a key of 14 letters fits 60 letters of fortunes-ru (a simple
// substitution) as nonsense that scores like Russian; with fewer than six letters a key
// letter, an alphabet from a word is judged as a free one. The same letters deciphered
// right are confirmed.
TEST(Verdict, AnAlphabetFromAWordWithAKeyTooLongForTheTextIsNotConfirmed) {
  const Letters cipher = capitals(
      "ШЗДСЛДЗ, Ч ДС ОЦБЪ КЗУКСЬ АЗБЗХ. РПЗКЖЗ ДЪ ЬДС ДС ОЦБЗ ДГШЪШЗХ ЗНСТНЦ. ДГ ЗНД");
  const Letters plain = capitals(
      "КОНЕЧНО, Я НЕ БЫЛА СОВСЕМ ГОЛОЙ. ПРОСТО НА МНЕ НЕ БЫЛО НИКАКОЙ ОДЕЖДЫ. НИ ОДН");
  ASSERT_EQ(cipher.size(), 60u);
  ASSERT_EQ(plain.size(), 60u);
  const auto alphabet_of = [](std::string_view utf8) {
    Alphabet a{};
    const Letters l = capitals(utf8);
    std::copy(l.begin(), l.end(), a.begin());
    return a;
  };
  SolveOptions none;
  const Letters wrong_key = capitals("ЮОЗЛИАЖЖЩОРСЕЙ");
  SolveResult wrong = result_of(cipher, std::vector<int>(wrong_key.begin(), wrong_key.end()),
                                alphabet_of("ОТФРМАИВЛБГДЕЖЗЙКНПСУХЦЧШЩЪЫЬЭЮЯ"));
  wrong.alphabet_from_words = true;
  wrong.restarts = 1;
  ASSERT_LT(share_right(decipher(cipher, wrong.best.key, wrong.best.alphabet), plain), 0.2);
  EXPECT_FALSE(judge(shipped_model(), wrong, none).confirmed);

  // The alphabet that deciphers it: each cipher letter at the position of its plain letter.
  Alphabet truth{};
  for (std::size_t i = 0; i < cipher.size(); ++i) truth[plain[i]] = cipher[i];
  std::vector<bool> used(32, false);
  for (std::size_t i = 0; i < cipher.size(); ++i) used[plain[i]] = true;
  std::vector<bool> taken(32, false);
  for (std::size_t q = 0; q < 32; ++q) if (used[q]) taken[truth[q]] = true;
  std::size_t free_letter = 0;
  for (std::size_t q = 0; q < 32; ++q) {
    if (used[q]) continue;
    while (taken[free_letter]) ++free_letter;
    truth[q] = std::uint8_t(free_letter++);
  }
  SolveResult right = result_of(cipher, {0}, truth);
  right.alphabet_from_words = true;
  right.restarts = 1;
  ASSERT_EQ(decipher(cipher, right.best.key, right.best.alphabet), plain);
  EXPECT_TRUE(judge(shipped_model(), right, none).confirmed);
}

}  // namespace
}  // namespace morvane::ngram
