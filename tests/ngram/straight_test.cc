// The solver of the ciphers whose alphabets are both straight: each of the seven broken
// from about 120 letters of prose with short keys and from 2,000 letters of fortunes-ru
// with a key of 30, the verdict confirming those and not random letters, a key that
// repeats within itself found at its period, the same result for any thread count, a
// given key only deciphered, and the options it refuses.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string_view>

#include "ngram/rng.h"
#include "ngram/straight.h"
#include "ngram/verdict.h"
#include "prose.h"

namespace morvane::ngram::test {
namespace {

// The letter indices of a word in UTF-8 capitals (Ё as Е).
std::vector<int> key_of(std::string_view utf8) {
  std::vector<int> out;
  for (std::size_t i = 0; i + 1 < utf8.size(); i += 2) {
    const auto b0 = static_cast<unsigned char>(utf8[i]), b1 = static_cast<unsigned char>(utf8[i + 1]);
    if (b0 == 0xD0 && b1 == 0x81) out.push_back(5);
    else out.push_back(b0 == 0xD0 ? b1 - 0x90 : b1 - 0x80 + 16);
  }
  return out;
}

// The fortunes-ru prose's letters (code page 866 capitals); empty when it was not built.
const Letters& corpus() {
  static const Letters letters = [] {
    Letters out;
    std::ifstream in(MORVANE_NGRAM_TEST_CORPUS, std::ios::binary);
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it)
      if (const auto b = static_cast<unsigned char>(*it); b >= 0x80 && b <= 0x9F) out.push_back(std::uint8_t(b - 0x80));
    return out;
  }();
  return letters;
}

SolveOptions seeded(int threads = 2) {
  SolveOptions o;
  o.max_key_len = kMaxFamilyKeyLen;
  o.seed = 11;
  o.threads = threads;
  return o;
}

struct BreakCase {
  CipherKind kind;
  const char* key;       // in capitals; Gronsfeld's as letters А..Й for the digits 0..9
  std::size_t offset;    // where in the passage the plaintext starts
  std::size_t letters;
};

// Short keys on short texts, one for each cipher: 16 to 40 letters a column.
const BreakCase kShortCases[] = {
    {CipherKind::vigenere, "КОТ", 0, 120},
    {CipherKind::beaufort, "ВОЛНА", 130, 120},
    {CipherKind::variant, "ПЕСОК", 260, 130},
    {CipherKind::gronsfeld, "ДАЖЗВЕИ", 400, 130},
    {CipherKind::porta, "ЗИМА", 540, 120},
    {CipherKind::vigenere_autokey, "СОЛНЦЕ", 670, 140},
    {CipherKind::beaufort_autokey, "ДОРОГАМИ", 815, 150},
};

// Whether the found key deciphers the cipher to the plaintext, the key's length and the
// verdict.
void expect_broken(const Letters& plain, const Letters& cipher, CipherKind kind, int key_len,
                   const SolveOptions& options) {
  const SolveResult r = solve_straight(shipped_model(), cipher, kind, options);
  ASSERT_EQ(r.status, SolveStatus::ok);
  EXPECT_EQ(r.best.cipher, kind);
  EXPECT_EQ(r.best.alphabet, straight_alphabet());
  EXPECT_EQ(r.best.plain_alphabet, straight_alphabet());
  EXPECT_EQ(r.best.key_len, key_len);
  EXPECT_EQ(decipher_straight(cipher, kind, r.best.key), plain);
  EXPECT_EQ(r.degenerate, Degeneracy::none);
  const Verdict v = judge(shipped_model(), r, options);
  EXPECT_TRUE(v.confirmed) << why_code(v.why) << " score " << r.best.score << " threshold " << v.threshold;
  // Every length the text supports was tried.
  EXPECT_EQ(int(r.lengths.size()), longest_straight_key(cipher.size()));
}

TEST(Straight, BreaksEachCipherFromAboutAHundredLetters) {
  const Letters prose = prose_letters();
  for (const BreakCase& c : kShortCases) {
    SCOPED_TRACE(std::string(cipher_rule(c.kind).name));
    const Letters plain(prose.begin() + long(c.offset), prose.begin() + long(c.offset + c.letters));
    const std::vector<int> key = key_of(c.key);
    expect_broken(plain, encipher_straight(plain, c.kind, key), c.kind, int(key.size()), seeded());
  }
}

TEST(Straight, BreaksAKeyOfThirtyLettersFromTwoThousand) {
  if (corpus().size() < 100000) GTEST_SKIP() << "no fortunes-ru prose built";
  const std::vector<int> phrase = key_of("ТИХОЙСАПОНЬЮВЕЧЕРОМПОДЗВОНЛИСТ");
  ASSERT_EQ(phrase.size(), 30u);
  std::size_t offset = 20000;
  for (const BreakCase& c : kShortCases) {
    SCOPED_TRACE(std::string(cipher_rule(c.kind).name));
    const Letters plain(corpus().begin() + long(offset), corpus().begin() + long(offset + 2000));
    offset += 37000;
    std::vector<int> key = phrase;
    if (cipher_rule(c.kind).digit_key)
      for (int& k : key) k %= 10;
    expect_broken(plain, encipher_straight(plain, c.kind, key), c.kind, 30, seeded());
  }
}

TEST(Straight, AKeyRepeatingWithinItselfIsFoundAtItsPeriod) {
  const Letters prose = prose_letters();
  const Letters plain(prose.begin(), prose.begin() + 400);
  const std::vector<int> key = key_of("ЛУГЛУГЛУГЛУГ");
  const SolveResult r = solve_straight(shipped_model(), encipher_straight(plain, CipherKind::vigenere, key),
                                       CipherKind::vigenere, seeded());
  EXPECT_EQ(r.best.key, key_of("ЛУГ"));
  EXPECT_EQ(r.best.key_len, 3);
}

TEST(Straight, RandomLettersAreNotConfirmed) {
  for (const std::size_t letters : {60u, 100u, 150u, 300u, 1000u})
    for (const CipherKind kind : {CipherKind::vigenere, CipherKind::porta, CipherKind::vigenere_autokey}) {
      SCOPED_TRACE(std::string(cipher_rule(kind).name) + " " + std::to_string(letters));
      Rng rng(7, letters);
      Letters noise;
      for (std::size_t i = 0; i < letters; ++i) noise.push_back(std::uint8_t(rng.below(kLetters)));
      const SolveResult r = solve_straight(shipped_model(), noise, kind, seeded());
      ASSERT_EQ(r.status, SolveStatus::ok);
      EXPECT_FALSE(judge(shipped_model(), r, seeded()).confirmed) << "score " << r.best.score;
    }
}

TEST(Straight, SameResultForOneAndFourThreads) {
  const Letters prose = prose_letters();
  for (const CipherKind kind : {CipherKind::beaufort, CipherKind::beaufort_autokey}) {
    SCOPED_TRACE(std::string(cipher_rule(kind).name));
    const Letters plain(prose.begin() + 200, prose.begin() + 290);  // short: the starts disagree
    const Letters cipher = encipher_straight(plain, kind, key_of("БЕРЕЗНЯК"));
    SolveOptions one = seeded(1), four = seeded(4);
    one.top = four.top = 4;
    const SolveResult a = solve_straight(shipped_model(), cipher, kind, one);
    const SolveResult b = solve_straight(shipped_model(), cipher, kind, four);
    ASSERT_EQ(a.top.size(), b.top.size());
    for (std::size_t i = 0; i < a.top.size(); ++i) {
      EXPECT_EQ(a.top[i].key, b.top[i].key);
      EXPECT_EQ(a.top[i].score, b.top[i].score);
    }
    EXPECT_EQ(a.course, b.course);
    EXPECT_EQ(a.restarts, b.restarts);
    EXPECT_EQ(a.agreeing, b.agreeing);
    EXPECT_EQ(a.margin, b.margin);
    ASSERT_EQ(a.lengths.size(), b.lengths.size());
    for (std::size_t i = 0; i < a.lengths.size(); ++i) {
      EXPECT_EQ(a.lengths[i].key_len, b.lengths[i].key_len);
      EXPECT_EQ(a.lengths[i].score, b.lengths[i].score);
      EXPECT_EQ(a.lengths[i].agreeing, b.lengths[i].agreeing);
    }
  }
}

TEST(Straight, TopHoldsDifferentDeciphermentsBestFirst) {
  const Letters prose = prose_letters();
  const Letters plain(prose.begin(), prose.begin() + 200);
  const Letters cipher = encipher_straight(plain, CipherKind::variant, key_of("ОКНО"));
  SolveOptions o = seeded();
  o.top = 5;
  const SolveResult r = solve_straight(shipped_model(), cipher, CipherKind::variant, o);
  ASSERT_EQ(r.top.size(), 5u);
  EXPECT_EQ(r.top.front().key, r.best.key);
  std::vector<Letters> seen;
  for (std::size_t i = 0; i < r.top.size(); ++i) {
    const Letters p = decipher_straight(cipher, CipherKind::variant, r.top[i].key);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), p), 0) << i;
    seen.push_back(p);
    EXPECT_DOUBLE_EQ(r.top[i].score, shipped_model().score(p));
    if (i > 0) {
      EXPECT_LE(r.top[i].score, r.top[i - 1].score);
    }
  }
}

TEST(Straight, AGivenKeyIsOnlyUsed) {
  const Letters prose = prose_letters();
  const Letters plain(prose.begin(), prose.begin() + 100);
  const std::vector<int> key = key_of("ЛЕС");
  const Letters cipher = encipher_straight(plain, CipherKind::porta, key);
  SolveOptions o = seeded();
  o.key = key_of("ЛДС");  // Д enciphers as its Porta twin Е does
  const SolveResult r = solve_straight(shipped_model(), cipher, CipherKind::porta, o);
  ASSERT_EQ(r.status, SolveStatus::ok);
  EXPECT_EQ(r.best.key, *o.key);
  EXPECT_EQ(decipher_straight(cipher, CipherKind::porta, r.best.key), plain);
  ASSERT_EQ(r.lengths.size(), 1u);
  EXPECT_TRUE(judge(shipped_model(), r, o).confirmed);
}

TEST(Straight, RefusesWhatItCannotSearch) {
  const Letters prose = prose_letters();
  const Letters text(prose.begin(), prose.begin() + 200);
  struct Refusal {
    const char* name;
    CipherKind kind;
    SolveOptions options;
    std::size_t letters;
    SolveStatus status;
  };
  SolveOptions digit_key, range, too_long, alphabet;
  digit_key.key = std::vector<int>{3, 12};  // no digit
  range.min_key_len = 5, range.max_key_len = 4;
  too_long.min_key_len = too_long.max_key_len = kMaxFamilyKeyLen + 1;
  alphabet.alphabet = straight_alphabet();
  std::swap((*alphabet.alphabet)[0], (*alphabet.alphabet)[1]);
  const Refusal cases[] = {
      {"a keyed alphabet", CipherKind::quagmire2, {}, 200, SolveStatus::bad_options},
      {"a letter no digit", CipherKind::gronsfeld, digit_key, 200, SolveStatus::bad_options},
      {"min above max", CipherKind::vigenere, range, 200, SolveStatus::bad_options},
      {"longer than the family's", CipherKind::vigenere, too_long, 200, SolveStatus::bad_options},
      {"a mixed alphabet given", CipherKind::vigenere, alphabet, 200, SolveStatus::bad_options},
      {"too short", CipherKind::vigenere, {}, kMinLetters - 1, SolveStatus::too_short},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    const SolveResult r =
        solve_straight(shipped_model(), Letters(text.begin(), text.begin() + long(c.letters)), c.kind, c.options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.top.empty());
    EXPECT_FALSE(judge(shipped_model(), r, c.options).confirmed);
  }
}

TEST(Straight, StopsWhenTold) {
  const Letters prose = prose_letters();
  const Letters plain(prose.begin(), prose.begin() + 300);
  std::atomic<bool> stop{true};
  SolveOptions o = seeded();
  o.stop = &stop;
  const SolveResult r = solve_straight(shipped_model(), encipher_straight(plain, CipherKind::vigenere, key_of("ЛЕС")),
                                       CipherKind::vigenere, o);
  EXPECT_EQ(r.status, SolveStatus::stopped);
  EXPECT_FALSE(judge(shipped_model(), r, o).confirmed);
}

TEST(Straight, ProgressNeverFallsAndEndsDone) {
  const Letters prose = prose_letters();
  const Letters plain(prose.begin(), prose.begin() + 300);
  SolveOptions o = seeded();
  std::vector<Progress> told;
  o.progress = [&](const Progress& p) { told.push_back(p); };
  solve_straight(shipped_model(), encipher_straight(plain, CipherKind::beaufort, key_of("ЛЕС")), CipherKind::beaufort, o);
  ASSERT_FALSE(told.empty());
  for (std::size_t i = 1; i < told.size(); ++i) {
    EXPECT_GE(told[i].done, told[i - 1].done);
    if (told[i - 1].best_score != 0) {  // 0: none yet
      EXPECT_GE(told[i].best_score, told[i - 1].best_score);
    }
  }
  EXPECT_EQ(told.back().done, 1.0);
  for (const Progress& p : told) EXPECT_LE(p.step, p.steps);
}

}  // namespace
}  // namespace morvane::ngram::test
