// The vocabulary both programs share: the letter codes, the key word read in either
// encoding, the mixed alphabet both ways and its check, the cipher rule against pairs
// worked out by hand, the rotation, and the order of the data folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "base/alphabet.h"
#include "base/cipher.h"
#include "base/key_word.h"
#include "base/letter_code.h"
#include "platform/data_dir.h"
#include "test_util.h"
#include "text/alphabet.h"

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

// Every letter in both cases, read from either code and written back; Ё and ё fold into
// Е; the neighbours of the letter ranges are no letters.
TEST(LetterCode, BothCodesBothCasesAndTheFoldedYo) {
  for (int i = 0; i < kLetters; ++i) {
    for (const bool upper : {true, false}) {
      const LetterCase want{i, upper};
      EXPECT_EQ(cp866_letter(cp866_of_letter(i, upper)), want) << i;
      EXPECT_EQ(unicode_letter(unicode_of_letter(i, upper)), want) << i;
      // The two codes name the same character.
      EXPECT_EQ(cp866_to_utf8(std::string(1, static_cast<char>(cp866_of_letter(i, upper)))),
                [&] { std::string s; put_utf8(s, unicode_of_letter(i, upper)); return s; }());
    }
  }
  EXPECT_EQ(cp866_letter(0xF0), (LetterCase{5, true}));
  EXPECT_EQ(cp866_letter(0xF1), (LetterCase{5, false}));
  EXPECT_EQ(unicode_letter(U'Ё'), (LetterCase{5, true}));
  EXPECT_EQ(unicode_letter(U'ё'), (LetterCase{5, false}));
  for (const int b : {0x00, 0x41, 0x7A, 0x7F, 0xB0, 0xDF, 0xF2, 0xFF}) EXPECT_LT(cp866_letter(b).index, 0) << b;
  for (const long c : {-1L, 0x41L, 0x400L, 0x40FL, 0x450L, 0x452L, 0x404L, 0x80L, 0x10FFFFL})
    EXPECT_LT(unicode_letter(c).index, 0) << c;
}

// Key words as the command lines give them: UTF-8 or code page 866 bytes, to the letters
// or to a refusal.
TEST(KeyWord, EitherEncodingToLettersOrRefused) {
  using K = std::optional<Key>;
  const K gorizont = Key{3, 14, 16, 8, 7, 14, 13, 18};  // ГОРИЗОНТ
  const struct {
    const char* name;
    std::string word;
    K want;
  } cases[] = {
      {"UTF-8 capitals", "ГОРИЗОНТ", gorizont},
      {"code page 866 capitals", "\x83\x8E\x90\x88\x87\x8E\x8D\x92", gorizont},
      {"UTF-8 small letters", "горизонт", gorizont},
      {"code page 866 small letters", "\xA3\xAE\xE0\xA8\xA7\xAE\xAD\xE2", gorizont},
      {"UTF-8 mixed case", "ГоРиЗоНт", gorizont},
      {"UTF-8 Ё and ё as Е", "ЁЖИКёж", Key{5, 6, 8, 10, 5, 6}},
      {"code page 866 Ё and ё as Е", "\xF0\x86\xF1", Key{5, 6, 5}},
      // F1 A6 A8 AA is well-formed UTF-8 too (one character, no letter): read as 866.
      {"code page 866 bytes that form UTF-8", "\xF1\xA6\xA8\xAA", Key{5, 6, 8, 10}},
      {"the first and the last letter", "АЯая", Key{0, 31, 0, 31}},
      {"one letter", "Я", Key{31}},
      {"empty", "", std::nullopt},
      {"Latin letters", "KEY", std::nullopt},
      {"a blank inside", "КЛ ЮЧ", std::nullopt},
      {"a digit", "КЛЮЧ1", std::nullopt},
      {"UTF-8 Є, which code page 866 has but the alphabet lacks", "Є", std::nullopt},
      {"code page 866 Є", "\xF2", std::nullopt},
      {"a box drawing byte", "\x80\xB0", std::nullopt},
      {"UTF-8 letter then a stray byte", "Ж\x80", std::nullopt},
      {"UTF-8 Latin small e acute", "é", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_key_word(c.word), c.want) << c.name;
}

// КЛЮЧ, then the other letters in order, as letter indices.
AlphabetSymbols kljuch() {
  AlphabetSymbols a{};
  const std::string bytes = kMixed;
  for (int q = 0; q < kLetters; ++q) a[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(letter_index(static_cast<unsigned char>(bytes[static_cast<std::size_t>(q)])));
  return a;
}

TEST(MixedAlphabet, LooksUpBothWays) {
  const Alphabet32 a(kljuch());
  EXPECT_EQ(a.at(0), 10);  // К
  EXPECT_EQ(a.at(3), 23);  // Ч
  EXPECT_EQ(a.at(4), 0);   // А
  EXPECT_EQ(a.at(31), 31); // Я
  for (int q = 0; q < kLetters; ++q) EXPECT_EQ(a.position(a.at(q)), q);
  EXPECT_EQ(a.position(32), Alphabet32::kAbsent);
  EXPECT_EQ(a.position(0xFF), Alphabet32::kAbsent);
  const Alphabet32 plain;
  for (int q = 0; q < kLetters; ++q) EXPECT_EQ(plain.at(q), q);
}

// A file may put a byte at two positions or leave one out: the lowest position is found,
// the missing byte is at none.
TEST(MixedAlphabet, ASymbolTwiceIsFoundAtItsLowestPosition) {
  AlphabetSymbols s = kljuch();
  s[20] = s[7];  // Г at 7 and 20; Т (at 20) gone
  const Alphabet32 a(s);
  EXPECT_EQ(a.position(s[7]), 7);
  EXPECT_EQ(a.position(18), Alphabet32::kAbsent);
}

TEST(MixedAlphabet, OtherSizes) {
  MixedAlphabet<26>::Symbols s{};
  for (int q = 0; q < 26; ++q) s[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>((q * 3 + 1) % 26);
  const MixedAlphabet<26> a(s);
  EXPECT_EQ(a.size(), 26);
  EXPECT_EQ(encipher_letter(a, 25, 3), s[2]);  // 28 mod 26
  EXPECT_EQ(decipher_letter(a, s[2], 3), 25);
  for (int p = 0; p < 26; ++p)
    for (int k = 0; k < 26; ++k) ASSERT_EQ(decipher_letter(a, encipher_letter(a, p, k), k), p);
}

TEST(AlphabetCheck, NamesWhatKeepsBytesFromBeing32DifferentCapitals) {
  std::string good = kMixed;
  const auto check = [](const std::string& b, int n) { return check_alphabet_bytes(reinterpret_cast<const std::uint8_t*>(b.data()), n); };
  EXPECT_TRUE(check(good, 32).ok());

  const AlphabetCheck short_file = check(good, 31);
  EXPECT_FALSE(short_file.ok());
  EXPECT_EQ(short_file.bytes, 31);
  EXPECT_TRUE(short_file.non_letters.empty() && short_file.repeats.empty());

  std::string bad = good;
  bad[2] = 'x';        // no letter
  bad[9] = bad[0];     // К again
  bad[30] = bad[0];    // and again
  bad[31] = '\xA0';    // a small letter is no capital
  const AlphabetCheck c = check(bad, 32);
  EXPECT_FALSE(c.ok());
  EXPECT_EQ(c.non_letters, (std::vector<int>{2, 31}));
  EXPECT_EQ(c.repeats, (std::vector<int>{9, 30}));
  EXPECT_EQ(c.first_of, (std::vector<int>{0, 0}));
}

// morvane's warning names each letter that stands twice or more once, in the order of
// their second places, and every position whose byte is no letter.
TEST(AlphabetCheck, MorvaneNamesEachRepeatedLetterOnce) {
  Alphabet a{};
  for (int q = 0; q < kLetters; ++q) a[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(kMixed[static_cast<std::size_t>(q)]);
  a[20] = a[1];  // Л a second time
  a[6] = a[0];   // К a second time, before Л's
  a[25] = a[0];  // and a third
  a[9] = '!';
  const AlphabetFaults f = faults_of(a, kLetters);
  EXPECT_EQ(f.doubled, (std::vector<std::uint8_t>{a[0], a[1]}));
  EXPECT_EQ(f.non_letters, (std::vector<int>{9}));
  EXPECT_TRUE(f.any());
  const AlphabetFaults head = faults_of(a, 5);  // a file of five bytes: only too short
  EXPECT_TRUE(head.doubled.empty() && head.non_letters.empty());
  EXPECT_EQ(head.bytes, 5);
  EXPECT_TRUE(head.any());
}

// The rule against pairs worked out by hand on the alphabet КЛЮЧАБВГДЕЖЗИЙМНОПРСТУФХЦШЩЪЫЬЭЯ
// (positions 0..31): plain letter p under key letter k is the letter at (p + k) mod 32.
TEST(CipherRule, KnownPairsBothWays) {
  const Alphabet32 a(kljuch());
  const struct {
    const char* plain;
    const char* key;
    const char* cipher;
  } pairs[] = {
      {"А", "А", "К"},  // 0 + 0 = 0
      {"А", "Б", "Л"},  // 0 + 1 = 1
      {"Б", "В", "Ч"},  // 1 + 2 = 3
      {"А", "Д", "А"},  // 0 + 4 = 4
      {"О", "Р", "Э"},  // 14 + 16 = 30
      {"Д", "Ш", "Ы"},  // 4 + 24 = 28
      {"Я", "Б", "К"},  // 31 + 1 = 32, round to 0
      {"Я", "Я", "Э"},  // 31 + 31 = 62, 30
      {"П", "Т", "Л"},  // 15 + 18 = 33, round to 1
  };
  for (const auto& c : pairs) {
    const int p = cp866_letter(static_cast<unsigned char>(cp(c.plain)[0])).index;
    const int k = cp866_letter(static_cast<unsigned char>(cp(c.key)[0])).index;
    const int x = cp866_letter(static_cast<unsigned char>(cp(c.cipher)[0])).index;
    EXPECT_EQ(encipher_letter(a, p, k), x) << c.plain << " under " << c.key;
    EXPECT_EQ(decipher_letter(a, x, k), p) << c.cipher << " under " << c.key;
  }
  EXPECT_EQ(decipher_letter(a, 40, 3), -1);  // a symbol no position holds
}

// Turning the alphabet by r and taking r from every key letter: the same ciphertext and
// the same plaintext, for any r; 32 turns it back to itself.
TEST(Rotation, DeciphersAlike) {
  const std::vector<int> key = {10, 11, 30, 23, 0, 31};
  const AlphabetSymbols alphabet = kljuch();
  const std::vector<int> plain = {0, 31, 14, 5, 16, 2, 9, 27, 3, 30, 11, 18, 20};
  const auto encipher_all = [&](const std::vector<int>& k, const AlphabetSymbols& s) {
    const Alphabet32 a(s);
    std::vector<int> out;
    for (std::size_t i = 0; i < plain.size(); ++i) out.push_back(encipher_letter(a, plain[i], k[i % k.size()]));
    return out;
  };
  const std::vector<int> cipher = encipher_all(key, alphabet);
  for (const int r : {1, 5, 31, -1, -33, 100}) {
    std::vector<int> k = key;
    AlphabetSymbols s = alphabet;
    rotate(k, s, r);
    EXPECT_NE(s, alphabet) << r;
    EXPECT_EQ(encipher_all(k, s), cipher) << r;
    const Alphabet32 a(s);
    for (std::size_t i = 0; i < cipher.size(); ++i) EXPECT_EQ(decipher_letter(a, cipher[i], k[i % k.size()]), plain[i]) << r;
  }
  std::vector<int> k = key;
  AlphabetSymbols s = alphabet;
  rotate(k, s, 32);
  EXPECT_EQ(k, key);
  EXPECT_EQ(s, alphabet);
}

// Sets or clears an environment variable for one test and puts it back after.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDir, EnvironmentFolderThenTheInstalledOne) {
  const struct {
    const char* name;
    const char* data;
    const char* dict;
    std::vector<std::string> want;
  } cases[] = {
      {"neither", nullptr, nullptr, {MORVANE_DICT_INSTALL_DIR}},
      {"MORVANE_DATA_DIR", "/d/data", nullptr, {"/d/data", MORVANE_DICT_INSTALL_DIR}},
      {"MORVANE_DICT_DIR, the older name", nullptr, "/d/dict", {"/d/dict", MORVANE_DICT_INSTALL_DIR}},
      {"both: MORVANE_DATA_DIR wins", "/d/data", "/d/dict", {"/d/data", MORVANE_DICT_INSTALL_DIR}},
      {"MORVANE_DATA_DIR empty", "", "/d/dict", {"/d/dict", MORVANE_DICT_INSTALL_DIR}},
      {"both empty", "", "", {MORVANE_DICT_INSTALL_DIR}},
  };
  for (const auto& c : cases) {
    const EnvVar data("MORVANE_DATA_DIR", c.data), dict("MORVANE_DICT_DIR", c.dict);
    EXPECT_EQ(data_dirs(), c.want) << c.name;
  }
}

TEST(DataDir, FindsTheFileOfTheKindAsked) {
  ScratchDir dir;
  fs::create_directories("data/5.");  // a folder by the name of a dictionary
  write_file("data/7.", "СЛОВО\n");
  fs::create_directory("other");
  write_file("other/7.", "СЛОВО\n");
  const EnvVar data("MORVANE_DATA_DIR", (dir.path + "/data").c_str()), dict("MORVANE_DICT_DIR", (dir.path + "/other").c_str());
  EXPECT_EQ(find_data_file("7."), dir.path + "/data/7.");
  EXPECT_NE(find_data_file("5."), dir.path + "/data/5.");
  EXPECT_NE(find_data_file("5.", DataFileKind::not_folder), dir.path + "/data/5.");
  EXPECT_EQ(find_data_file("8."), fs::exists(MORVANE_DICT_INSTALL_DIR "/8.") ? MORVANE_DICT_INSTALL_DIR "/8." : "");
}

// Mode d reads the dictionary of the current folder first, then that of the data folder:
// MORVANE_DATA_DIR before MORVANE_DICT_DIR.
TEST(DataDir, ModeDTakesItsDictionaryFromMorvaneDataDir) {
  ScratchDir dir;
  std::mt19937 gen(9);
  const std::string alph = mixed_alphabet(gen);
  write_file("alph.txt", alph);
  write_file("cipher.txt", encipher(russian_like(3000, 4u), kKey, alph));
  fs::create_directory("data");
  fs::create_directory("dict");
  write_file("data/5.", kDictionary);
  write_file("dict/5.", cp("ВЕТЕР\n"));
  const std::vector<std::string> answers = {"n", "5", "n", "", "", kKey, "", "alph.txt"};
  const RunResult r = run_binary({"d", "cipher.txt", "out.txt"}, answer_lines(answers),
                                 {{"MORVANE_DATA_DIR", dir.path + "/data"}, {"MORVANE_DICT_DIR", dir.path + "/dict"}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(kKey + "\t"), std::string::npos) << "the word of MORVANE_DATA_DIR's dictionary was shown";
  write_file("5.", cp("ВЕТЕР\n"));
  const RunResult here = run_binary({"d", "cipher.txt", "out.txt"}, answer_lines(answers),
                                    {{"MORVANE_DATA_DIR", dir.path + "/data"}});
  ASSERT_EQ(here.status, 0) << here.err;
  EXPECT_EQ(here.out.find(kKey + "\t"), std::string::npos) << "the current folder's dictionary comes first";
}

}  // namespace
}  // namespace morvane::test
