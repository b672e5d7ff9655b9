// Mode d of the built binary, answers scripted one a line: the key-word and alphabet
// questions, where the dictionary of the key length is looked for, the ends of a run,
// and a whole break of a ciphertext enciphered by mode e.
#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "analysis/tallies.h"
#include "test_util.h"

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

// The words of kDictionary without the key.
const std::string kOtherWords = cp("КНИГА\nВЕТЕР\nГОРОД\nЛАМПА\nРЕЧКА\nСТОЛЫ\nПОЛЕМ\nЯБЛОК\nДОРОГ\n");

const std::string kKeyLenTitle = cp("\n*** Нахождение длины ключевого слова ***\n");
const std::string kKeyLenAnswer = cp("\n\nБольше всего подходит длина = ");
const std::string kKeyWordQuestion = cp("\nВы знаете ключевое слово? ('Enter' - Да)");
const std::string kTypeIt = cp("\nВведите его:");
const std::string kDictOpened = cp("\nБиблиотека подключена успешно.\n");
const std::string kDictMissing = cp("\nБиблиотека не найдена!: No such file or directory\n");
const std::string kAlphNotFound = cp("\nФайл не найден. Будем искать алфавит сами.");

// The bytes of a result file without its line ends: letters and "_".
std::string result_letters(const std::string& bytes) {
  std::string s;
  for (const char c : bytes)
    if (c != '\r' && c != '\n') s += c;
  return s;
}

class BreakCipherTest : public testing::Test {
 protected:
  // A text of random letters with the standard frequencies, in words; its mixed
  // alphabet; and the ciphertext that mode e makes of it with kKey.
  void SetUp() override {
    std::mt19937 rng(5150);
    std::discrete_distribution<int> letter(freq_table.begin(), freq_table.end());
    for (int n = 0; n < kLetters_; ++n) {
      plain += static_cast<char>(0x80 + letter(rng));
      if (n % 6 == 5) plain += n % 60 == 59 ? '\n' : ' ';
    }
    for (int i = 0; i < 32; ++i) alph += static_cast<char>(0x80 + i);
    std::shuffle(alph.begin(), alph.end(), rng);
    write_file("plain.txt", plain);
    write_file("alph.txt", alph);
    fs::create_directory("empty");
    const RunResult e = run_binary({"e", "plain.txt", "cipher.txt", kKey, "alph.txt"});
    ASSERT_EQ(e.status, 0) << e.err;
    for (const char c : plain)
      if (c != ' ' && c != '\n') letters += c;
  }

  // Mode d on the ciphertext; the dictionary folder of the environment is an empty
  // one unless the test names another.
  RunResult break_it(const std::vector<std::string>& answers, const std::string& dict_dir = "") {
    return run_binary({"d", "cipher.txt", "out.txt"}, answer_lines(answers),
                      {{"MORVANE_DICT_DIR", dict_dir.empty() ? dir.path + "/empty" : dict_dir}});
  }

  std::string deciphered() { return result_letters(read_file("out.txt")); }

  static constexpr int kLetters_ = 6000;
  ScratchDir dir;
  std::string plain;
  std::string letters;  // the letters of plain
  std::string alph;
};

TEST_F(BreakCipherTest, WholeScriptedRunFindsTheKeyWordAndDeciphers) {
  write_file("5.", kDictionary);
  const RunResult r = break_it({"n", "5", "n", "", "n", "n", "n", ""});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(kDictOpened), std::string::npos);
  EXPECT_EQ(last_printed_word(r.out), kKey);
  EXPECT_NE(r.out.find(kDecodeDone), std::string::npos);
  EXPECT_EQ(read_file("alph_our.txt").size(), 32u);
  // Deciphered with the key found and the alphabet that findalpha recovered: every
  // letter has its place, and at least nine in ten are right.
  const std::string got = deciphered();
  ASSERT_EQ(got.size(), letters.size());
  std::size_t right = 0;
  for (std::size_t n = 0; n < got.size(); ++n) right += got[n] == letters[n];
  EXPECT_GE(right * 10, got.size() * 9) << right << " of " << got.size();
}

// With the key word found and the true alphabet named, the text comes back whole.
TEST_F(BreakCipherTest, FoundKeyWordWithTheNamedAlphabetGivesThePlaintext) {
  write_file("5.", kDictionary);
  const RunResult r = break_it({"n", "5", "n", "", "n", "", "alph.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(last_printed_word(r.out), kKey);
  EXPECT_EQ(deciphered(), letters);
}

// Enter at the key-word question opens no dictionary: a folder named "5." (which no
// dictionary can be read from) does not disturb the run. A refused word is asked for
// again in this question's own words; which words are refused is
// KeySearchTest.TypedWordMustBeKeyLenCapitals.
TEST_F(BreakCipherTest, TypedKeyWordOpensNoDictionary) {
  fs::create_directory("5.");
  const RunResult r = break_it({"n", "5", "", cp("ЗАМ"), kKey, "", "alph.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(kKeyWordQuestion + kTypeIt + cp("\nНужно слово из 5 больших русских букв. Введите его:")),
            std::string::npos);
  EXPECT_EQ(r.out.find(cp("Библиотека")), std::string::npos);
  EXPECT_EQ(r.out.find(cp("*** Нахождение ключевого слова ***")), std::string::npos);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(deciphered(), letters);
}

// Key length 5 reads the file "5." and no other name; without it the run ends with 53
// once the key length has been chosen and the key-word question asked.
TEST_F(BreakCipherTest, MissingDictionaryEndsWith53AfterTheKeyLengthScreens) {
  if (fs::exists(fs::path(MORVANE_DICT_INSTALL_DIR) / "5."))
    GTEST_SKIP() << "a dictionary is installed";
  for (const char* decoy : {"5", "05.", "5.txt", "4.", "6."}) write_file(decoy, kDictionary);
  fs::create_directory("sub");
  write_file("sub/5.", kDictionary);
  const RunResult r = break_it({"n", "5", "n"});
  EXPECT_EQ(r.status, 53);
  EXPECT_EQ(r.err, kDictMissing);
  EXPECT_EQ(r.out.find(kKeyLenTitle), 0u);
  EXPECT_NE(r.out.find(kKeyLenAnswer), std::string::npos);
  EXPECT_TRUE(r.out.ends_with(kKeyWordQuestion)) << "nothing after the question";
}

// The current folder is searched first, then MORVANE_DICT_DIR.
TEST_F(BreakCipherTest, DictionaryFolderOfTheEnvironmentComesAfterTheCurrentOne) {
  fs::create_directory("dicts");
  write_file("dicts/5.", kDictionary);
  const std::vector<std::string> answers = {"n", "5", "n", "", "", kKey, "", "alph.txt"};
  {
    const RunResult r = break_it(answers, dir.path + "/dicts");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(kDictOpened), std::string::npos);
    EXPECT_EQ(last_printed_word(r.out), kKey);
  }
  {
    write_file("5.", kOtherWords);
    const RunResult r = break_it(answers, dir.path + "/dicts");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find(kKey + "\t"), std::string::npos) << "the dictionary of the folder was read";
  }
  EXPECT_EQ(deciphered(), letters);
}

// A named alphabet file that does not exist: findalpha runs, saves its alphabet, and the
// text is deciphered with it.
TEST_F(BreakCipherTest, MissingNamedAlphabetFallsBackToFindalpha) {
  const RunResult r = break_it({"n", "5", "", kKey, "", "nosuch.txt", "n", ""});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(kAlphNotFound + cp("\n\n*** Нахождение смешанного алфавита ***")), std::string::npos);
  const std::string found = read_file("alph_our.txt");
  ASSERT_EQ(found.size(), 32u);
  EXPECT_EQ(read_file("out.txt"), in_lines(decipher(read_file("cipher.txt"), kKey, found)));
}

// Long texts, where nearly every likelihood falls below the extended range and the
// tables take their scaled paths: mode d runs to the end, prints no NaN and no infinity,
// finds the key word and deciphers nearly every letter.
TEST(LongText, BrokenEndToEnd) {
  struct Case {
    std::size_t letters;
    const char* key;
    const char* dictionary;  // words of the key's length, the key among them
  };
  for (const Case& c : {Case{1'000'000, "ПРЕОБРАЗОВАТЕЛЬ", "ВОДОНЕПРОНИЦАЕМ\nПРЕОБРАЗОВАТЕЛЬ\nЗЕМЛЕВЛАДЕЛЬЦАМ\n"},
                        Case{3'000'000, "ВЕТЕР", "КНИГА\nВЕТЕР\nГОРОД\n"}}) {
    SCOPED_TRACE(testing::Message() << c.letters << " letters");
    ScratchDir dir;
    std::mt19937 gen(static_cast<unsigned>(c.letters));
    const std::string key = cp(c.key);
    const std::string alphabet = mixed_alphabet(gen);
    const std::string letters = russian_like(c.letters, gen);
    write_file("cipher.txt", encipher(letters, key, alphabet));
    const std::string len = std::to_string(key.size());
    write_file(len + ".", cp(c.dictionary));
    const RunResult r = run_binary({"d", "cipher.txt", "out.txt"}, answer_lines({"n", len, "n", "", "n", "n", "n", ""}));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* bad : {"nan", "NAN", "inf", "INF"}) EXPECT_EQ(r.out.find(bad), std::string::npos) << bad;
    EXPECT_EQ(last_printed_word(r.out), key);
    const std::string got = result_letters(read_file("out.txt"));
    ASSERT_EQ(got.size(), letters.size());
    std::size_t right = 0;
    for (std::size_t n = 0; n < got.size(); ++n) right += got[n] == letters[n];
    EXPECT_GE(right * 100, got.size() * 99) << right << " of " << got.size();
  }
}

}  // namespace
}  // namespace morvane::test
