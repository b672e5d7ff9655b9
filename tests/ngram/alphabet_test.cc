// The searches on alphabets other than the 32-letter Russian one: English prose of 26
// letters and Russian of 33 (Ё a letter of its own) enciphered with a fixed seed and
// broken with the key length not given, by the cipher named and by the unnamed search;
// a cipher whose rule does not fit the alphabet refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "english_prose.h"
#include "ngram/family.h"
#include "ngram/model.h"
#include "ngram/quagmire.h"
#include "ngram/solver.h"
#include "ngram/straight.h"
#include "prose.h"

namespace morvane::ngram {
namespace {

const Model& bundled(const std::string& name) {
  static std::vector<std::pair<std::string, Model>> loaded;
  for (const auto& [n, m] : loaded)
    if (n == name) return m;
  Model m;
  const ModelLoad r = load_model(std::string(MORVANE_DATA_SOURCE_DIR) + "/" + name, m);
  EXPECT_EQ(r.status, ModelStatus::ok) << name << ": " << r.message;
  loaded.emplace_back(name, std::move(m));
  return loaded.back().second;
}

const Model& english() { return bundled("english.model"); }
const Model& russian33() { return bundled("russian33.model"); }

// The letters of UTF-8 text in the model's alphabet, the first `count` of them; every
// other character dropped.
Letters letters_of(const Model& model, std::string_view utf8, std::size_t count) {
  Letters out;
  for (std::size_t i = 0; i < utf8.size() && out.size() < count;) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t c = b;
    std::size_t len = 1;
    if (b >= 0xF0) c = b & 0x07, len = 4;
    else if (b >= 0xE0) c = b & 0x0F, len = 3;
    else if (b >= 0xC0) c = b & 0x1F, len = 2;
    for (std::size_t k = 1; k < len && i + k < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += len;
    if (const int l = model.letter_index(c); l >= 0) out.push_back(std::uint8_t(l));
  }
  return out;
}

// A key word's letter indices in the model's alphabet.
std::vector<int> key_of(const Model& model, std::u32string_view word) {
  std::vector<int> key;
  for (const char32_t c : word) key.push_back(model.letter_index(c));
  return key;
}

// A mixed alphabet of n letters drawn from `seed`.
Alphabet drawn(int n, unsigned seed) {
  Alphabet a{};
  std::iota(a.begin(), a.begin() + n, std::uint8_t{0});
  std::mt19937 gen(seed);
  std::shuffle(a.begin(), a.begin() + n, gen);
  return a;
}

double share_right(const Letters& a, const Letters& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  std::size_t same = 0;
  for (std::size_t i = 0; i < a.size(); ++i) same += a[i] == b[i];
  return double(same) / double(a.size());
}

SolveOptions seeded(std::uint64_t seed) {
  SolveOptions o;
  o.seed = seed;
  o.threads = 2;
  o.max_key_len = kMaxFamilyKeyLen;
  return o;
}

constexpr std::size_t kLettersUsed = 300;

struct Case {
  const char* name;
  const Model& (*model)();
  bool english;
  CipherKind cipher;
  std::u32string_view key;
  unsigned alphabet_seed;  // the drawn ciphertext alphabet (Quagmire II)
};

class AlphabetBreak : public testing::TestWithParam<Case> {};

// Enciphers the prose of the case's language and breaks it as the cipher named.
TEST_P(AlphabetBreak, TheCipherNamedIsBrokenWithTheKeyLengthUnknown) {
  const Case& c = GetParam();
  const Model& model = c.model();
  const int n = model.alphabet_size();
  const Letters plain =
      letters_of(model, c.english ? test::kEnglishProse : test::kProse, kLettersUsed);
  ASSERT_EQ(plain.size(), kLettersUsed);
  const std::vector<int> key = key_of(model, c.key);
  Letters cipher;
  if (c.cipher == CipherKind::quagmire2) {
    cipher = encipher(plain, key, drawn(n, c.alphabet_seed), n);
  } else {
    cipher = encipher_straight(plain, c.cipher, key, n);
  }
  const FamilyResult found = solve_family(model, cipher, c.cipher, seeded(3));
  ASSERT_EQ(found.result.status, SolveStatus::ok);
  const Candidate& best = found.result.best;
  EXPECT_EQ(best.letters, n);
  const Letters deciphered = decipher_candidate(best, cipher);
  EXPECT_GE(share_right(deciphered, plain), 0.98) << c.name;
  EXPECT_TRUE(found.verdict.confirmed) << c.name;
  if (c.cipher == CipherKind::vigenere) {
    EXPECT_EQ(best.key, key) << c.name;
  }
  // Every letter of the decipherment lies in the model's alphabet.
  EXPECT_TRUE(std::all_of(deciphered.begin(), deciphered.end(), [n](std::uint8_t l) { return l < n; }));
  if (&model == &russian33()) {
    // Ё is a letter of its own here, and the passage holds it: it comes back where it stood.
    const int yo = model.letter_index(U'Ё');
    ASSERT_EQ(yo, 6);
    ASSERT_GT(std::count(plain.begin(), plain.end(), yo), 0);
    for (std::size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] == yo) {
        EXPECT_EQ(deciphered[i], yo) << c.name << " letter " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, AlphabetBreak,
    testing::Values(Case{"english_vigenere", english, true, CipherKind::vigenere, U"LANTERN", 0},
                    Case{"english_quagmire2", english, true, CipherKind::quagmire2, U"WHEAT", 11},
                    Case{"russian33_vigenere", russian33, false, CipherKind::vigenere, U"ЁЛОЧКА", 0},
                    Case{"russian33_quagmire2", russian33, false, CipherKind::quagmire2, U"ОЗЕРО", 5}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The unnamed search of an English Vigenère names the Vigenère and breaks it.
TEST(AlphabetAuto, AnEnglishVigenereIsFoundAsOne) {
  const Model& model = english();
  const Letters plain = letters_of(model, test::kEnglishProse, kLettersUsed);
  const std::vector<int> key = key_of(model, U"HARVEST");
  const Letters cipher = encipher_straight(plain, CipherKind::vigenere, key, model.alphabet_size());
  const FamilyResult found = solve_family(model, cipher, std::nullopt, seeded(1));
  ASSERT_EQ(found.result.status, SolveStatus::ok);
  EXPECT_TRUE(found.verdict.confirmed);
  EXPECT_EQ(found.result.best.cipher, CipherKind::vigenere);
  EXPECT_EQ(found.result.best.key, key);
  EXPECT_EQ(decipher_candidate(found.result.best, cipher), plain);
}

// Porta pairs the halves of an even alphabet: on 33 letters it is refused, as the cipher
// named and by its own solver, and the unnamed search passes over it.
TEST(AlphabetRules, PortaIsRefusedOnAnOddAlphabet) {
  const Model& model = russian33();
  const Letters plain = letters_of(model, test::kProse, kLettersUsed);
  const std::vector<int> key = key_of(model, U"ДОМ");
  EXPECT_EQ(solve_straight(model, plain, CipherKind::porta, seeded(1)).status, SolveStatus::bad_options);
  const FamilyResult named = solve_family(model, plain, CipherKind::porta, seeded(1));
  EXPECT_EQ(named.result.status, SolveStatus::bad_options);
  EXPECT_FALSE(named.verdict.confirmed);
  // Unnamed, a Vigenère of 33 letters is found past the Porta.
  const Letters cipher = encipher_straight(plain, CipherKind::vigenere, key, model.alphabet_size());
  const FamilyResult found = solve_family(model, cipher, std::nullopt, seeded(1));
  ASSERT_EQ(found.result.status, SolveStatus::ok);
  EXPECT_EQ(found.result.best.cipher, CipherKind::vigenere);
  EXPECT_EQ(decipher_candidate(found.result.best, cipher), plain);
  for (const CipherTrial& t : found.tried) EXPECT_NE(t.cipher, CipherKind::porta);
  // English has an even number of letters: its Porta is broken.
  const Model& en = english();
  const Letters english_plain = letters_of(en, test::kEnglishProse, kLettersUsed);
  const Letters porta = encipher_straight(english_plain, CipherKind::porta, key_of(en, U"CANDLE"), en.alphabet_size());
  const FamilyResult broken = solve_family(en, porta, CipherKind::porta, seeded(1));
  ASSERT_EQ(broken.result.status, SolveStatus::ok);
  EXPECT_EQ(decipher_candidate(broken.result.best, porta), english_plain);
}

// Letters beyond the model's alphabet are no cipher of it: refused, not read past a table.
TEST(AlphabetRules, LettersOutsideTheAlphabetAreRefused) {
  const Model& model = english();
  Letters cipher = letters_of(model, test::kEnglishProse, kLettersUsed);
  cipher[7] = 26;  // one past Z
  for (const CipherKind k : {CipherKind::vigenere, CipherKind::quagmire2, CipherKind::quagmire3})
    EXPECT_EQ(solve_as(model, cipher, k, seeded(1)).status, SolveStatus::bad_options) << cipher_rule(k).name;
}

}  // namespace
}  // namespace morvane::ngram

namespace morvane::ngram {
namespace {

// Quagmire III on English. Its free search seldom breaks a text (as on Russian); what
// breaks it is the keyword alphabets. The bundled dictionaries hold Russian words only, so
// the key words here are English ones given to the engine: among them, the word the
// alphabet was built from is found, with the key, and confirmed (the floor of the
// verdict's bar for an alphabet built from a word, measured on Russian, is lowered for a
// language whose letters say less: at the Russian floor this answer was not confirmed);
// unnamed, the same; with the alphabet given, the key.
TEST(AlphabetQuagmire, AnEnglishQuagmireThreeOfAKeywordAlphabetIsBroken) {
  const Model& model = english();
  const int n = model.alphabet_size();
  const Letters plain = letters_of(model, test::kEnglishProse, kLettersUsed);
  const std::vector<int> key = key_of(model, U"FROST");
  const LetterOrder k = keyword_order(key_of(model, U"MOUNTAIN"), n);
  const std::vector<int> c =
      encipher_letters(cipher_rule(CipherKind::quagmire3), {k, k}, key, std::vector<int>(plain.begin(), plain.end()));
  const Letters cipher(c.begin(), c.end());
  static const std::u32string_view kWords[] = {
      U"APPLE",  U"BRIDGE",  U"CANDLE", U"DRAGON",  U"EMBER",   U"FOREST", U"GARDEN",  U"HARBOUR",
      U"ISLAND", U"JOURNEY", U"KETTLE", U"LANTERN", U"MEADOW",  U"MOUNTAIN", U"NORTHERN", U"ORCHARD",
      U"PILGRIM", U"QUARTZ", U"RIVER",  U"SHADOW",  U"THUNDER", U"UMBRELLA", U"VILLAGE", U"WINTER",
      U"ZEPHYR", U"FROST",   U"MILLER", U"BARLEY",  U"CHIMNEY", U"WHISPER"};
  SolveOptions o = seeded(2);
  o.key_words = [&](int len) {
    std::vector<std::vector<int>> out;
    for (const std::u32string_view w : kWords)
      if (int(w.size()) == len) out.push_back(key_of(model, w));
    return out;
  };
  const FamilyResult found = solve_family(model, cipher, CipherKind::quagmire3, o);
  ASSERT_EQ(found.result.status, SolveStatus::ok);
  EXPECT_TRUE(found.result.alphabet_from_words);
  EXPECT_EQ(found.result.best.letters, n);
  EXPECT_EQ(decipher_candidate(found.result.best, cipher), plain);
  EXPECT_TRUE(found.verdict.confirmed) << found.result.best.score;

  // Unnamed (key lengths held to 5 to keep the searches short).
  SolveOptions unnamed = o;
  unnamed.min_key_len = unnamed.max_key_len = 5;
  const FamilyResult any = solve_family(model, cipher, std::nullopt, unnamed);
  ASSERT_EQ(any.result.status, SolveStatus::ok);
  EXPECT_EQ(any.searched_as, CipherKind::quagmire3);
  EXPECT_TRUE(any.verdict.confirmed);
  EXPECT_EQ(decipher_candidate(any.result.best, cipher), plain);

  SolveOptions given = seeded(2);
  given.max_key_len = kMaxKeyLen;
  Alphabet a{};
  for (int q = 0; q < n; ++q) a[std::size_t(q)] = std::uint8_t(k.at(q));
  given.alphabet = a;
  const SolveResult r = solve_quagmire(model, cipher, CipherKind::quagmire3, given);
  ASSERT_EQ(r.status, SolveStatus::ok);
  EXPECT_EQ(r.best.key_len % 5, 0);
  EXPECT_GE(share_right(decipher_candidate(r.best, cipher), plain), 0.98);
}

}  // namespace
}  // namespace morvane::ngram

namespace morvane::ngram {
namespace {

// The searches read tables of the letters alone, strided by the letters: a model with
// word breaks (tables of one symbol more) is refused, not read at the wrong places.
TEST(AlphabetRules, AModelWithWordBreaksIsRefused) {
  Model breaks;
  ASSERT_EQ(load_model(std::string(MORVANE_DATA_SOURCE_DIR) + "/russian-words.model", breaks).status, ModelStatus::ok);
  ASSERT_TRUE(breaks.word_breaks());
  const Letters plain = letters_of(breaks, test::kProse, kLettersUsed);
  const Letters cipher = encipher_straight(plain, CipherKind::vigenere, {3, 1, 4}, breaks.alphabet_size());
  for (const CipherKind k : {CipherKind::vigenere, CipherKind::quagmire2, CipherKind::quagmire1})
    EXPECT_EQ(solve_as(breaks, cipher, k, seeded(1)).status, SolveStatus::bad_options) << cipher_rule(k).name;
}

}  // namespace
}  // namespace morvane::ngram

namespace morvane::ngram {
namespace {

// Quagmire I on English, its plaintext alphabet drawn: found from the columns' counts by
// its free search, with the key length unknown.
TEST(AlphabetQuagmire, AnEnglishQuagmireOneIsBrokenByTheFreeSearch) {
  const Model& model = english();
  const int n = model.alphabet_size();
  const Letters plain = letters_of(model, test::kEnglishProse, 500);
  const std::vector<int> key = key_of(model, U"WILLOW");
  const Alphabet drawn_kp = drawn(n, 17);
  const LetterOrder kp = *LetterOrder::of(std::vector<int>(drawn_kp.begin(), drawn_kp.begin() + n));
  const std::vector<int> c = encipher_letters(cipher_rule(CipherKind::quagmire1), {kp, LetterOrder::straight(n)}, key,
                                              std::vector<int>(plain.begin(), plain.end()));
  const Letters cipher(c.begin(), c.end());
  SolveOptions o = seeded(5);
  o.max_key_len = kMaxKeyLen;
  const SolveResult r = solve_quagmire(model, cipher, CipherKind::quagmire1, o);
  ASSERT_EQ(r.status, SolveStatus::ok);
  EXPECT_EQ(r.best.letters, n);
  EXPECT_EQ(r.best.alphabet, straight_alphabet(n));
  EXPECT_GE(share_right(decipher_candidate(r.best, cipher), plain), 0.9);
}

}  // namespace
}  // namespace morvane::ngram
