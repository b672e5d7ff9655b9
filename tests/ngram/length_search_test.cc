// The search at one key length on real prose: from the beam, from key words, with the
// key given and with the alphabet given, it ends on the true key and (nearly) the true
// alphabet; key words of no use at that length leave it unsearched.
#include <gtest/gtest.h>

#include "ngram/length_search.h"
#include "prose.h"

namespace morvane::ngram {
namespace {

using test::enciphered_prose;
using test::shipped_model;

enum class Known { nothing, words, key, alphabet };

struct LengthCase {
  const char* name;
  int key_len;
  std::size_t letters;
  Known known;
};

TEST(LengthSearch, FindsTheKeyAndTheAlphabetOfProse) {
  const LengthCase cases[] = {
      {"beam, 3 letters", 3, 500, Known::nothing},
      {"beam, 7 letters", 7, 600, Known::nothing},
      {"key words", 8, 300, Known::words},
      {"key given", 5, 300, Known::key},
      {"alphabet given", 9, 300, Known::alphabet},
  };
  for (const LengthCase& c : cases) {
    const auto e = enciphered_prose(c.letters, c.key_len, 40 + unsigned(c.key_len));
    const SearchSpace space(shipped_model(), e.cipher, c.key_len);
    const LengthPlan plan = plan_for(shipped_model(), c.letters, c.key_len, 1.0);
    Positions true_pos{};
    for (int q = 0; q < kLetters; ++q) true_pos[e.alphabet[q]] = q;
    LengthGivens givens;
    // Decoys around the true key: the other lengths are passed over.
    std::vector<std::vector<int>> words = {{1, 2, 3}, std::vector<int>(std::size_t(c.key_len), 4), e.key,
                                           std::vector<int>(std::size_t(c.key_len) + 1, 9)};
    if (c.known == Known::words) givens.words = &words;
    if (c.known == Known::key) givens.key = e.key;
    if (c.known == Known::alphabet) givens.alphabet = true_pos;
    const LengthResult r = LengthSearch(space, plan, givens, 77, 2).run();
    ASSERT_GE(r.restarts, 1) << c.name;
    // With the key given the alphabet comes in the key's rotation, with the alphabet given
    // the key in the alphabet's; with neither, column 0 at А.
    const bool turned = c.known == Known::nothing || c.known == Known::words;
    EXPECT_EQ(r.key, turned ? e.turned_key() : e.key) << c.name;
    const Positions truth = turned ? e.turned_positions() : true_pos;
    const Letters plain = decipher(e.cipher, r.key, [&] {
      Alphabet a{};
      for (int l = 0; l < kLetters; ++l) a[r.pos[l]] = std::uint8_t(l);
      return a;
    }());
    int right = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) right += plain[i] == e.plain[i];
    EXPECT_GE(double(right) / double(plain.size()), 0.98) << c.name;
    if (c.known == Known::alphabet) {
      EXPECT_EQ(r.pos, truth) << c.name;
    }
    EXPECT_EQ(r.sum, shipped_model().full_context_sum(plain)) << c.name;
    ASSERT_EQ(r.course.size(), std::size_t(r.restarts)) << c.name;
    EXPECT_EQ(r.course.back(), r.sum) << c.name;
  }
}

TEST(LengthSearch, KeyWordsOfOtherLengthsLeaveTheLengthUnsearched) {
  const auto e = enciphered_prose(200, 4, 3);
  const SearchSpace space(shipped_model(), e.cipher, 4);
  const std::vector<std::vector<int>> words = {{1, 2, 3}, {1, 2, 3, 4, 5}};
  LengthGivens givens;
  givens.words = &words;
  const LengthResult r = LengthSearch(space, plan_for(shipped_model(), 200, 4, 1.0), givens, 1, 1).run();
  EXPECT_EQ(r.restarts, 0);
  EXPECT_TRUE(r.key.empty());
  EXPECT_TRUE(r.course.empty());
}

}  // namespace
}  // namespace morvane::ngram
