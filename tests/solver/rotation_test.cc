// The rotation shown for a key found up to a rotation: the one whose key reads as a word of
// the dictionary, or as two words joined, from dictionaries made for the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/letters.h"
#include "solver/rotation.h"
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

class RotationShown : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rotation_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    test::write_file((dir_ / "6.").string(), cp("ЗИМНИЙ\nКАМЕНЬ\n"));
    test::write_file((dir_ / "5.").string(), cp("ВЕЧЕР\nРЕЧКА\n"));
    test::write_file((dir_ / "4.").string(), cp("ЛЕТО\n"));
    test::write_file((dir_ / "11.").string(), cp("ПОДСОЛНУХИЙ\n"));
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

}  // namespace
}  // namespace morvane::solver
