// The bundled models of other alphabets (Russian of 33 letters, English) on prose they
// never saw, and morvane-solve choosing them: --language, the text read in their letters,
// and --train writing a model of the alphabet asked for.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "english_prose.h"
#include "ngram/model.h"
#include "platform/cp866.h"
#include "process.h"
#include "prose.h"

namespace morvane::ngram {
namespace {

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Model load(const std::string& name) {
  Model m;
  const ModelLoad r = load_model(std::string(MORVANE_DATA_SOURCE_DIR) + "/" + name, m);
  EXPECT_EQ(r.status, ModelStatus::ok) << name << ": " << r.message;
  return m;
}

// The letters of a UTF-8 text in a model's alphabet.
std::vector<std::uint8_t> letters_in(const Model& m, std::string_view utf8) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const long c = utf8_next(utf8, i);
    if (const int l = c < 0 ? -1 : m.letter_index(static_cast<char32_t>(c)); l >= 0) out.push_back(std::uint8_t(l));
  }
  return out;
}

// Letters drawn all alike from a model's alphabet.
std::vector<std::uint8_t> random_letters(const Model& m, std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> pick(0, m.alphabet_size() - 1);
  std::vector<std::uint8_t> out(n);
  for (auto& l : out) l = static_cast<std::uint8_t>(pick(gen));
  return out;
}

// A held-out text scores near the model's figure for its language and far above random
// letters and above its own letters shuffled.
void expect_language(const Model& m, const std::vector<std::uint8_t>& text, const std::string& what) {
  ASSERT_GE(text.size(), 500u) << what;
  const double score = m.score(text);
  const double random = m.score(random_letters(m, text.size(), 7));
  std::vector<std::uint8_t> shuffled = text;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
  EXPECT_GT(score, random + 2.0) << what;
  EXPECT_GT(score, m.score(shuffled) + 1.0) << what;
  EXPECT_GT(score, (m.typical_russian() + m.typical_random()) / 2) << what;
  EXPECT_NEAR(random, m.typical_random(), 0.3) << what;
}

TEST(BundledModels, RussianOf33LettersScoresUnseenProseFarAboveRandomLetters) {
  const Model m = load("russian33.model");
  ASSERT_EQ(m.alphabet_size(), 33);
  EXPECT_EQ(m.letters(), "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
  EXPECT_FALSE(m.russian32());
  // Ё is a letter of its own, seen in training: likelier than a letter never seen.
  EXPECT_GT(m.unigram(6), -7.0);
  EXPECT_LT(m.unigram(6), m.unigram(5));
  expect_language(m, letters_in(m, test::kProse), "the passage written for the tests");

  // Slices of fortunes-ru (code page 866 capitals, Ё written as Е), where the build has it.
  const std::string corpus = read_bytes(MORVANE_NGRAM_TEST_CORPUS);
  if (corpus.empty()) GTEST_SKIP() << "no fortunes-ru prose at " << MORVANE_NGRAM_TEST_CORPUS;
  std::string utf8;
  for (const unsigned char b : corpus) put_utf8(utf8, b < 0x80 ? char32_t(b) : char32_t(kCp866Upper[b - 0x80]));
  const auto all = letters_in(m, utf8);
  ASSERT_GE(all.size(), 20000u);
  for (std::size_t at : {std::size_t(0), all.size() / 3, all.size() * 2 / 3}) {
    const std::vector<std::uint8_t> slice(all.begin() + long(at), all.begin() + long(at + 2000));
    expect_language(m, slice, "fortunes-ru from letter " + std::to_string(at));
  }
}

TEST(BundledModels, EnglishScoresUnseenProseFarAboveRandomLetters) {
  const Model m = load("english.model");
  ASSERT_EQ(m.alphabet_size(), 26);
  EXPECT_EQ(m.letters(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(m.letter_index(U'q'), 16);
  expect_language(m, letters_in(m, test::kEnglishProse), "the passage written for the tests");
  // Russian text has no English letters; the English passage read by the Russian model
  // has no Russian ones.
  EXPECT_TRUE(letters_in(m, test::kProse).empty());
  // Debian's English fortunes, where they are installed (the model never read them).
  const std::string fortunes = read_bytes("/usr/share/games/fortunes/fortunes");
  if (fortunes.size() > 20000) expect_language(m, letters_in(m, fortunes.substr(0, 20000)), "fortunes");
}

// A scratch folder for the runs of morvane-solve, removed at the end.
class LanguageRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/language_test.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    data = dir + "/data";
    ASSERT_EQ(std::system(("mkdir '" + data + "'").c_str()), 0);
    for (const char* model : {"russian.model", "russian33.model", "english.model"})
      ASSERT_EQ(std::system(("ln -s '" + std::string(MORVANE_DATA_SOURCE_DIR) + "/" + model + "' '" + data + "/'").c_str()), 0);
    std::ofstream(dir + "/c.txt") << "ЖЁЛТЫЙ ДОМ СТОИТ НА КРАЮ ДЕРЕВНИ У САМОЙ РЕКИ\n";
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  morvane::test::RunResult solve(const std::vector<std::string>& args, const std::string& data_dir) const {
    return morvane::test::run_program(MORVANE_SOLVE_BINARY, args, {}, {{"MORVANE_DATA_DIR", data_dir}, {"LC_ALL", "C"}});
  }
  std::string dir, data;
};

// A model of letters and word breaks is not searched with: status 4, nothing written.
TEST_F(LanguageRuns, AModelOfWordBreaksIsRefusedByTheSearch) {
  const std::string cipher = dir + "/c.txt", out = dir + "/p.txt";
  const std::string model = std::string(MORVANE_DATA_SOURCE_DIR) + "/russian-words.model";
  const morvane::test::RunResult r = solve({"--model", model, cipher, "-o", out}, data);
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_NE(r.err.find("scores word breaks too"), std::string::npos) << r.err;
  EXPECT_FALSE(std::ifstream(out).good()) << "nothing written";
}

// The text is read in the letters of the model chosen: the Russian text holds none of the
// English ones, and 37 of the 33-letter alphabet, too few to break.
TEST_F(LanguageRuns, ModelsOfOtherAlphabetsReadTheTextInTheirOwnLetters) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string cipher = dir + "/c.txt", out = dir + "/p.txt";
  const Case cases[] = {
      {{"--language", "en", cipher, "-o", out}, "holds no letters (ABCDEFGHIJKLMNOPQRSTUVWXYZ, either case"},
      {{"--language", "ru33", cipher, "-o", out}, "holds 37 letters; breaking the cipher needs at least 40"},
      {{"--model", data + "/english.model", cipher, "-o", out}, "holds no letters (ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
  };
  for (const Case& c : cases) {
    const morvane::test::RunResult r = solve(c.args, data);
    EXPECT_EQ(r.status, 3) << c.args[1] << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::ifstream(out).good(), false) << "nothing written";
  }
  // The bundled model of the language is looked for by its own name.
  const morvane::test::RunResult missing = solve({"--language", "ru33", cipher, "-o", out}, dir + "/none");
  EXPECT_EQ(missing.status, 4);
  EXPECT_NE(missing.err.find("russian33.model is in none of"), std::string::npos) << missing.err;
}

TEST_F(LanguageRuns, TheLanguageAndTheLettersAreCheckedOnTheCommandLine) {
  const std::string cipher = dir + "/c.txt", text = dir + "/t.txt", m = dir + "/m";
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--language", "de", cipher}, "--language takes one of ru, ru33, en, not 'de'"},
      {{"--language", "en", "--model", data + "/english.model", cipher}, "--language and --model both name the model"},
      {{"--alphabet-letters", "ABC", cipher}, "--alphabet-letters is only for --train"},
      {{"--train", "--alphabet-letters", "ABCA", "--model-out", m, text}, "holds the letter 'A' twice"},
      {{"--train", "--alphabet-letters", "A", "--model-out", m, text}, "takes 2 to 40 letters, not 1"},
      {{"--train", "--alphabet-letters", "AB C", "--model-out", m, text}, "a blank"},
      {{"--train", "--language", "en", "--alphabet-letters", "ABC", "--model-out", m, text}, "both name the alphabet"},
  };
  for (const Case& c : cases) {
    const morvane::test::RunResult r = solve(c.args, data);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST_F(LanguageRuns, TrainingWritesAModelOfTheAlphabetAskedFor) {
  const std::string english = dir + "/english.txt", russian = dir + "/russian.txt", m = dir + "/m";
  std::string text;
  for (int i = 0; i < 3; ++i) text += std::string(test::kEnglishProse) + "\n";
  std::ofstream(english) << text;
  std::string prose;
  for (int i = 0; i < 3; ++i) prose += std::string(test::kProse) + "\n";
  std::ofstream(russian) << prose;
  // Greek in UTF-8, without a Cyrillic letter: read as UTF-8 all the same.
  const std::string greek = dir + "/greek.txt";
  std::string greek_text;
  for (int i = 0; i < 60; ++i) greek_text += "Η θάλασσα ήταν ήσυχη και ο ψαράς γύρισε στο σπίτι του νωρίς. ";
  std::ofstream(greek) << greek_text;
  const auto count = [](const std::string& t, std::u32string letters) {
    const LetterMap map(letters);
    std::size_t n = 0;
    for (std::size_t i = 0; i < t.size();)
      if (const long c = utf8_next(t, i); c >= 0 && map(char32_t(c)) >= 0) ++n;
    return n;
  };
  struct Case {
    std::vector<std::string> args;
    std::string file;
    std::u32string letters;
  };
  const Case cases[] = {
      {{"--alphabet-letters", "etaoinshrdlu"}, english, U"etaoinshrdlu"},
      {{"--language", "en"}, english, language_letters(Language::en)},
      {{"--language", "ru33"}, russian, language_letters(Language::ru33)},
      {{"--alphabet-letters", "αβγδεζηθ"}, english, U"αβγδεζηθ"},  // none of them in the text
      {{"--alphabet-letters", "αβγδεζηθικλμνξοπρστυφχψω"}, greek, U"αβγδεζηθικλμνξοπρστυφχψω"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--train", "--model-out", m};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(c.file);
    const morvane::test::RunResult r = solve(args, data);
    const std::size_t letters = count(read_bytes(c.file), c.letters);
    if (letters < kMinTrainLetters) {
      EXPECT_EQ(r.status, 3) << c.args[1] << ": " << r.err;  // too few letters of that alphabet
      continue;
    }
    ASSERT_EQ(r.status, 0) << c.args[1] << ": " << r.err;
    Model model;
    const ModelLoad load = load_model(m, model);
    ASSERT_EQ(load.status, ModelStatus::ok) << load.message;
    EXPECT_EQ(model.alphabet(), c.letters) << c.args[1];
    EXPECT_EQ(model.training_letters(), letters) << c.args[1];
    EXPECT_EQ(model.table(kOrder).size(), table_size(int(c.letters.size()), kOrder));
    EXPECT_NE(r.err.find("of the alphabet"), std::string::npos) << r.err;
  }
  // In ru33 Ё counts apart: the passage's ё give the order-1 table a likely Ё.
  ASSERT_EQ(solve({"--train", "--model-out", m, "--language", "ru33", russian}, data).status, 0);
  Model ru33;
  ASSERT_EQ(load_model(m, ru33).status, ModelStatus::ok);
  EXPECT_GT(ru33.unigram(6), -6.5);
}

}  // namespace
}  // namespace morvane::ngram
