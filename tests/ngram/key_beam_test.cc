// The key beam on real prose: the true key (column 0 at А) is among the keys it keeps,
// with many letters of the alphabet fitted to it in place;
// the same keys for any number of threads.
#include <gtest/gtest.h>

#include <algorithm>

#include "ngram/key_beam.h"
#include "ngram/length_search.h"
#include "prose.h"

namespace morvane::ngram {
namespace {

using test::enciphered_prose;
using test::shipped_model;

// The beams the search runs at a length (LengthPlan::beam_starts of them, started at
// evenly spread columns), their keys together.
std::vector<BeamKey> planned_beams(const SearchSpace& space, const LengthPlan& plan) {
  std::vector<BeamKey> keys;
  const int len = space.key_len, beams = std::clamp(plan.beam_starts, 1, len);
  for (int b = 0; b < beams; ++b) {
    std::vector<BeamKey> more = key_beam(space, plan.beam_width, b * len / beams, 1);
    EXPECT_LE(more.size(), std::size_t(2 * plan.beam_width));
    for (const BeamKey& k : more) EXPECT_EQ(k.key[0], 0);
    keys.insert(keys.end(), more.begin(), more.end());
  }
  return keys;
}

TEST(KeyBeam, KeepsTheTrueKeyOnProse) {
  // Long columns (one beam), short ones (a beam from every column), and between.
  for (const int key_len : {2, 3, 5, 6, 7}) {
    const auto e = enciphered_prose(500, key_len, 100 + unsigned(key_len));
    const SearchSpace space(shipped_model(), e.cipher, key_len);
    const LengthPlan plan = plan_for(shipped_model(), 500, key_len, 1.0);
    const std::vector<BeamKey> keys = planned_beams(space, plan);
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const BeamKey& k) { return k.key == e.turned_key(); });
    ASSERT_NE(found, keys.end()) << "key length " << key_len;
    // Its alphabet, from single letters alone, already has many letters in place.
    const Positions truth = e.turned_positions();
    int right = 0;
    for (int l = 0; l < kLetters; ++l) right += found->pos[l] == truth[l];
    EXPECT_GE(right, 12) << "key length " << key_len;
  }
}

TEST(KeyBeam, TheSameKeysForAnyNumberOfThreads) {
  const auto e = enciphered_prose(400, 6, 9);
  const SearchSpace space(shipped_model(), e.cipher, 6);
  const std::vector<BeamKey> one = key_beam(space, 60, 1, 1), three = key_beam(space, 60, 1, 3);
  ASSERT_EQ(one.size(), three.size());
  for (std::size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(one[i].key, three[i].key);
    EXPECT_EQ(one[i].pos, three[i].pos);
    EXPECT_EQ(one[i].fit, three[i].fit);
    EXPECT_EQ(one[i].pairs, three[i].pairs);
  }
}

}  // namespace
}  // namespace morvane::ngram
