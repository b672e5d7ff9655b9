// The words a solution is shown with, from dictionaries made for the test: the rotation of
// a key found up to a rotation that reads as a word, or as two words joined; and the word
// a keyword alphabet is built from; and the key words of each language's alphabet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <random>

#include "base/letters.h"
#include "base/periodic.h"
#include "ngram/model.h"
#include "solver/keyword_alphabet.h"
#include "solver/language_words.h"
#include "solver/rotation.h"
#include "solver_helpers.h"
#include "test_util.h"

namespace morvane::solver {
namespace {

namespace fs = std::filesystem;
using test::cp;

std::vector<int> key_of(const std::string& utf8, int turn) {
  std::vector<int> key;
  for (const char b : cp(utf8)) key.push_back(rotated_key_letter<kLetters>(letter_index(static_cast<unsigned char>(b)), -turn));
  return key;
}

AlphabetSymbols straight_alphabet_for_test() {
  AlphabetSymbols a{};
  for (int q = 0; q < kLetters; ++q) a[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(q);
  return a;
}

class RotationShown : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rotation_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    test::write_file((dir_ / "6.").string(), cp("ЗИМНИЙ\nКАМЕНЬ\n"));
    test::write_file((dir_ / "5.").string(), cp("ВЕЧЕР\nРЕЧКА\n"));
    test::write_file((dir_ / "4.").string(), cp("ЛЕТО\n"));
    test::write_file((dir_ / "11.").string(), cp("ПОДСОЛНУХИЙ\n"));
    test::write_file((dir_ / "7.").string(), cp("ПАРОХОД\nМОЛОКО\n"));
    test::write_file((dir_ / "8.").string(), cp("ПАРОХОДЫ\n"));
    const char* old = std::getenv("MORVANE_DATA_DIR");
    if (old) saved_ = old;
    ::setenv("MORVANE_DATA_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (saved_) ::setenv("MORVANE_DATA_DIR", saved_->c_str(), 1);
    else ::unsetenv("MORVANE_DATA_DIR");
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::optional<std::string> saved_;
};

TEST_F(RotationShown, AKeyOfOneWordOrOfTwoWordsJoinedIsShownAsTheWords) {
  struct Case {
    const char* key;
    int turn;
    int split;
    DictionaryFound found;
  } cases[] = {
      {"ЗИМНИЙВЕЧЕР", 7, 6, DictionaryFound::found},  // two words
      {"ПОДСОЛНУХИЙ", 3, 0, DictionaryFound::found},  // one word
      {"ЛЕТОВЕЧЕР", 30, 4, DictionaryFound::found},   // two words, with no dictionary of nine
      {"ВЕЧЕРАБВГДЕ", 12, 0, DictionaryFound::not_found},  // one word and letters that are none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::vector<int> key = key_of(c.key, c.turn);
    const Rotation r = choose_rotations({key})[0];
    EXPECT_EQ(r.found, c.found);
    EXPECT_EQ(r.split, c.split);
    if (c.found == DictionaryFound::found) {
      EXPECT_EQ(r.shift, c.turn);
      std::vector<int> shown = key;
      for (int& k : shown) k = rotated_key_letter<kLetters>(k, r.shift);
      EXPECT_EQ(shown, key_of(c.key, 0));
    }
  }
}

AlphabetSymbols turned_keyword_alphabet(const std::string& utf8, int turn) {
  std::vector<int> word;
  for (const char b : cp(utf8)) word.push_back(letter_index(static_cast<unsigned char>(b)));
  const LetterOrder order = keyword_order(word, kLetters);
  AlphabetSymbols a{};
  for (int q = 0; q < kLetters; ++q) a[static_cast<std::size_t>((q + turn) % kLetters)] = static_cast<std::uint8_t>(order.at(q));
  return a;
}

TEST_F(RotationShown, AKeywordAlphabetIsNamedByTheWordOfMostLettersThatBuildsIt) {
  // ПАРОХОДЫ has one distinct letter more than ПАРОХОД: its alphabet is not ПАРОХОД's.
  struct Case {
    const char* word;
    int turn;
    const char* named;
  } cases[] = {{"ПАРОХОД", 0, "ПАРОХОД"}, {"ПАРОХОД", 9, "ПАРОХОД"}, {"ПАРОХОДЫ", 31, "ПАРОХОДЫ"}, {"ЗИМА", 4, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " turned " + std::to_string(c.turn));
    const auto found = keyword_alphabet_word(turned_keyword_alphabet(c.word, c.turn));
    ASSERT_EQ(found.has_value(), c.named != nullptr);
    if (!found) continue;
    EXPECT_EQ(found->word, cp(c.named));
    EXPECT_EQ(found->turn, c.turn);
  }
  std::mt19937 gen(5);
  AlphabetSymbols mixed = straight_alphabet_for_test();
  std::shuffle(mixed.begin(), mixed.end(), gen);
  EXPECT_TRUE(keyword_heads(mixed, kMaxKeyLen).empty());
}

TEST_F(RotationShown, KeyWordsComeInTheLettersOfTheModelsAlphabet) {
  test::write_file((dir_ / "english.words").string(), "HELLO\nWORLD\nCAF\xc3\x89S\nH3LLO\nTREE\n");
  const fs::path models = fs::path(test::solver::model_path()).parent_path();
  struct Case {
    const char* model;
    int length;
    std::vector<std::vector<int>> words;
  } cases[] = {
      {"russian.model", 5, {{2, 5, 23, 5, 16}, {16, 5, 23, 10, 0}}},    // ВЕЧЕР, РЕЧКА
      {"russian33.model", 5, {{2, 5, 24, 5, 17}, {17, 5, 24, 11, 0}}},  // after Ё, one place on
      {"english.model", 5, {{7, 4, 11, 11, 14}, {22, 14, 17, 11, 3}}},  // HELLO, WORLD; not CAFÉS, H3LLO
      {"english.model", 4, {{19, 17, 4, 4}}},                            // TREE
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.length));
    ngram::Model model;
    ASSERT_EQ(ngram::load_model((models / c.model).string(), model).status, ngram::ModelStatus::ok);
    EXPECT_EQ(words_in_alphabet(model, c.length), c.words);
  }
}

}  // namespace
}  // namespace morvane::solver
