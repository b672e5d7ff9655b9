// The candidates of a search (SolveOptions::top): different decipherments, the best first
// and the same as with one asked for, the rest by score, repeatable for any thread count;
// and what the search tells its progress: a share done and a best score that never fall,
// the length being searched, and the end at 1.
#include <gtest/gtest.h>

#include <algorithm>

#include "ngram/solver.h"
#include "prose.h"

namespace morvane::ngram::test {
namespace {

struct TopCase {
  const char* name;
  std::size_t letters;
  int key_len;
  unsigned seed;
};

const TopCase kTopCases[] = {
    {"solved", 900, 4, 3},       // one length settles it: the rest come from elsewhere
    {"unsolved", 90, 9, 5},      // columns of 10 letters: nothing looks solved
};

SolveOptions asking(int top, int threads) {
  SolveOptions o;
  o.seed = 17;
  o.threads = threads;
  o.top = top;
  return o;
}

TEST(Top, DifferentDeciphermentsByScoreWithTheBestUnchanged) {
  for (const TopCase& t : kTopCases) {
    SCOPED_TRACE(t.name);
    const Enciphered c = enciphered_prose(t.letters, t.key_len, t.seed);
    const SolveResult one = solve(shipped_model(), c.cipher, asking(1, 2));
    const SolveResult five = solve(shipped_model(), c.cipher, asking(5, 2));
    ASSERT_EQ(five.status, SolveStatus::ok);
    ASSERT_EQ(one.top.size(), 1u);
    // Asking for more changes nothing of the answer.
    EXPECT_EQ(five.best.key, one.best.key);
    EXPECT_EQ(five.best.alphabet, one.best.alphabet);
    EXPECT_EQ(five.best.score, one.best.score);
    ASSERT_EQ(five.top.size(), 5u);
    EXPECT_EQ(five.top.front().key, five.best.key);
    EXPECT_EQ(five.top.front().alphabet, five.best.alphabet);
    std::vector<Letters> plains;
    for (std::size_t i = 0; i < five.top.size(); ++i) {
      const Candidate& k = five.top[i];
      SCOPED_TRACE(i);
      ASSERT_EQ(int(k.key.size()), k.key_len);
      const Letters plain = decipher(c.cipher, k.key, k.alphabet);
      EXPECT_EQ(std::count(plains.begin(), plains.end(), plain), 0) << "the same decipherment twice";
      plains.push_back(plain);
      EXPECT_NEAR(k.score, shipped_model().score(plain), 1e-12);
      if (i > 0) {
        EXPECT_LE(k.score, five.top[i - 1].score);
      }
    }
  }
}

TEST(Top, SameCandidatesForOneAndTwoThreads) {
  const Enciphered c = enciphered_prose(300, 5, 9);
  const SolveResult one = solve(shipped_model(), c.cipher, asking(6, 1));
  const SolveResult two = solve(shipped_model(), c.cipher, asking(6, 2));
  ASSERT_EQ(one.top.size(), two.top.size());
  for (std::size_t i = 0; i < one.top.size(); ++i) {
    EXPECT_EQ(one.top[i].key, two.top[i].key) << i;
    EXPECT_EQ(one.top[i].alphabet, two.top[i].alphabet) << i;
    EXPECT_EQ(one.top[i].score, two.top[i].score) << i;
  }
}

TEST(Top, WithTheKeyGivenNoCandidateChangesIt) {
  const Enciphered c = enciphered_prose(400, 6, 4);
  SolveOptions o = asking(4, 2);
  o.key = c.turned_key();
  const SolveResult r = solve(shipped_model(), c.cipher, o);
  ASSERT_GE(r.top.size(), 2u);
  for (const Candidate& k : r.top) EXPECT_EQ(k.key, c.turned_key());
}

TEST(EngineProgress, NeverGoesBackAndEndsDone) {
  for (const TopCase& t : kTopCases) {
    SCOPED_TRACE(t.name);
    const Enciphered c = enciphered_prose(t.letters, t.key_len, t.seed);
    std::vector<Progress> heard;
    SolveOptions o = asking(1, 2);
    o.progress = [&](const Progress& p) { heard.push_back(p); };
    const SolveResult r = solve(shipped_model(), c.cipher, o);
    ASSERT_GE(heard.size(), 3u);
    for (std::size_t i = 0; i < heard.size(); ++i) {
      const Progress& p = heard[i];
      SCOPED_TRACE(i);
      EXPECT_GE(p.step, 1);
      EXPECT_LE(p.step, p.steps);
      EXPECT_GE(p.done, 0.0);
      EXPECT_LE(p.done, 1.0);
      // The length told is one of those searched.
      EXPECT_TRUE(std::any_of(r.lengths.begin(), r.lengths.end(),
                              [&](const LengthTrial& l) { return l.key_len == p.key_len; }));
      if (i == 0) continue;
      EXPECT_GE(p.done, heard[i - 1].done);
      EXPECT_GE(p.step, heard[i - 1].step);
      EXPECT_EQ(p.steps, heard[i - 1].steps);
      if (heard[i - 1].best_score != 0) {
        EXPECT_GE(p.best_score, heard[i - 1].best_score);
      }
      // One search's length stays while it runs.
      if (p.step == heard[i - 1].step) {
        EXPECT_EQ(p.key_len, heard[i - 1].key_len);
      }
    }
    EXPECT_EQ(heard.back().done, 1.0);
  }
}

}  // namespace
}  // namespace morvane::ngram::test
