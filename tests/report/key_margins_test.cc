// The key letters' margins on real prose: the true key is sure of every letter on a long
// text, a wrong letter has no margin (its rival is better), and the figures do not depend
// on the rotation the key and the alphabet are shown in.
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "ngram/key_margins.h"
#include "prose.h"

namespace morvane::ngram {
namespace {

struct Case {
  Letters plain = test::prose_letters();
  std::vector<int> key = {10, 11, 30, 23, 4};  // К Л Ю Ч Д
  Alphabet alphabet = [] {
    Alphabet a{};
    std::iota(a.begin(), a.begin() + kLetters, std::uint8_t{0});
    std::mt19937 gen(77);
    std::shuffle(a.begin(), a.begin() + kLetters, gen);
    return a;
  }();
  Letters cipher = encipher(plain, key, alphabet);
};

TEST(KeyMargins, TheTrueKeyIsSureOfEveryLetterAndAWrongLetterOfNone) {
  const Case c;
  ASSERT_GT(c.plain.size(), 900u);
  const std::vector<double> sure = key_margins(test::shipped_model(), c.cipher, c.key, c.alphabet);
  ASSERT_EQ(sure.size(), c.key.size());
  // Some 190 letters a column: a wrong key letter turns them all into nonsense.
  for (const double m : sure) EXPECT_GT(m, 100.0);

  std::vector<int> wrong = c.key;
  wrong[2] = (wrong[2] + 7) % 32;
  const std::vector<double> one_wrong = key_margins(test::shipped_model(), c.cipher, wrong, c.alphabet);
  ASSERT_EQ(one_wrong.size(), c.key.size());
  EXPECT_EQ(one_wrong[2], 0.0);  // the true letter is a better rival: nothing to lose
  for (const std::size_t j : {0u, 1u, 3u, 4u}) EXPECT_GT(one_wrong[j], 10.0) << j;
}

TEST(KeyMargins, AreTheSameInEveryRotation) {
  const Case c;
  Alphabet turned{};
  for (int q = 0; q < 32; ++q) turned[std::size_t((q + 9) % 32)] = c.alphabet[std::size_t(q)];
  std::vector<int> raised = c.key;
  for (int& k : raised) k = (k + 9) % 32;
  EXPECT_EQ(key_margins(test::shipped_model(), c.cipher, raised, turned),
            key_margins(test::shipped_model(), c.cipher, c.key, c.alphabet));
}

TEST(KeyMargins, NothingToMeasureGivesNoFigures) {
  const Case c;
  EXPECT_TRUE(key_margins(test::shipped_model(), {}, c.key, c.alphabet).empty());
  EXPECT_TRUE(key_margins(test::shipped_model(), c.cipher, {}, c.alphabet).empty());
  EXPECT_TRUE(key_margins(Model{}, c.cipher, c.key, c.alphabet).empty());
}

}  // namespace
}  // namespace morvane::ngram
