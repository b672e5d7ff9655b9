// The exact assignment: the optimum on matrices whose optimum is known by construction
// (ties everywhere but one bonus a row; dense ones proved by their duals), and against
// brute force where a few rows and columns are free and the rest are pinned.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "ngram/assignment.h"

namespace morvane::ngram {
namespace {

using Assignment = std::array<int, kLetters>;

std::int64_t value_of(const Gain32& gain, const Assignment& a) {
  std::int64_t sum = 0;
  for (int i = 0; i < kLetters; ++i) sum += gain[i][a[i]];
  return sum;
}

bool is_permutation(const Assignment& a) {
  std::array<bool, kLetters> seen{};
  for (int j : a) {
    if (j < 0 || j >= kLetters || seen[j]) return false;
    seen[j] = true;
  }
  return true;
}

// gain[i][j] = row[i] + column[j], plus a bonus where j = perm[i]: every assignment sums
// the rows and columns alike, so perm, and only perm, is the best.
TEST(Assignment, FindsTheOnlyOptimumAmongAssignmentsThatTieButForABonus) {
  struct Case {
    unsigned seed;
    int spread;  // rows and columns drawn from -spread..spread
    int bonus;
  };
  for (const Case c : {Case{1, 0, 1}, Case{2, 5, 1}, Case{3, 1000, 1}, Case{4, 100000, 7}, Case{5, 3, 1000}}) {
    std::mt19937 gen(c.seed);
    std::uniform_int_distribution<int> draw(-c.spread, c.spread);
    Assignment perm;
    std::iota(perm.begin(), perm.end(), 0);
    std::shuffle(perm.begin(), perm.end(), gen);
    std::array<int, kLetters> row{}, column{};
    for (auto& r : row) r = draw(gen);
    for (auto& k : column) k = draw(gen);
    Gain32 gain;
    for (int i = 0; i < kLetters; ++i)
      for (int j = 0; j < kLetters; ++j) gain[i][j] = row[i] + column[j] + (j == perm[i] ? c.bonus : 0);
    std::int64_t total = 0;
    const Assignment a = best_assignment(gain, &total);
    EXPECT_EQ(a, perm) << "seed " << c.seed;
    EXPECT_EQ(total, value_of(gain, perm)) << "seed " << c.seed;
  }
}

// Dense matrices built from a permutation and two arrays of duals: the permutation's
// entries are row[i] + column[j], every other entry below that by a drawn slack of at
// least 1, so the permutation is the one optimum; the phases of the algorithm all get work.
TEST(Assignment, FindsTheOptimumThatTheDualsProve) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 gen(seed);
    const int range = seed % 4 == 0 ? 2 : seed % 4 == 1 ? 50 : 100000;
    std::uniform_int_distribution<int> dual(-range, range), slack(1, range);
    Assignment perm;
    std::iota(perm.begin(), perm.end(), 0);
    std::shuffle(perm.begin(), perm.end(), gen);
    std::array<int, kLetters> row{}, column{};
    for (auto& r : row) r = dual(gen);
    for (auto& k : column) k = dual(gen);
    Gain32 gain;
    for (int i = 0; i < kLetters; ++i)
      for (int j = 0; j < kLetters; ++j) gain[i][j] = row[i] + column[j] - (j == perm[i] ? 0 : slack(gen));
    std::int64_t total = 0;
    EXPECT_EQ(best_assignment(gain, &total), perm) << "seed " << seed;
    EXPECT_EQ(total, value_of(gain, perm)) << "seed " << seed;
  }
}

// gain[i][j] = row[i] * column[j] with distinct positive factors, the shape of a column's
// letter counts times the letter likelihoods: every row wants the same columns, and the
// one optimum pairs the rows and the columns in the order of their factors.
TEST(Assignment, PairsRowsAndColumnsInOrderWhenEveryRowWantsTheSameColumns) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 gen(seed);
    std::array<int, 1000> pool;
    std::iota(pool.begin(), pool.end(), 1);
    std::shuffle(pool.begin(), pool.end(), gen);
    std::array<int, kLetters> row{}, column{};
    std::copy_n(pool.begin(), kLetters, row.begin());
    std::copy_n(pool.begin() + kLetters, kLetters, column.begin());
    Gain32 gain;
    for (int i = 0; i < kLetters; ++i)
      for (int j = 0; j < kLetters; ++j) gain[i][j] = row[i] * column[j];
    std::array<int, kLetters> by_row{}, by_column{};
    std::iota(by_row.begin(), by_row.end(), 0);
    std::iota(by_column.begin(), by_column.end(), 0);
    std::sort(by_row.begin(), by_row.end(), [&](int a, int b) { return row[a] < row[b]; });
    std::sort(by_column.begin(), by_column.end(), [&](int a, int b) { return column[a] < column[b]; });
    Assignment expected{};
    for (int k = 0; k < kLetters; ++k) expected[by_row[k]] = by_column[k];
    std::int64_t total = 0;
    EXPECT_EQ(best_assignment(gain, &total), expected) << "seed " << seed;
    EXPECT_EQ(total, value_of(gain, expected)) << "seed " << seed;
  }
}

// Rows outside `rows` gain a lot only at their own column outside `columns`; the rows of
// `rows` gain nothing outside `columns`. The optimum pins the others, and among the free
// rows and columns it is the best of their permutations.
TEST(Assignment, MatchesBruteForceWhereOnlyAFewRowsAreFree) {
  constexpr int kFree = 7;
  constexpr std::int32_t kPin = 1'000'000;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 gen(seed);
    std::array<int, kLetters> rows{}, columns{};
    std::iota(rows.begin(), rows.end(), 0);
    std::iota(columns.begin(), columns.end(), 0);
    std::shuffle(rows.begin(), rows.end(), gen);
    std::shuffle(columns.begin(), columns.end(), gen);
    // rows[0..kFree) meet columns[0..kFree); rows[i] is pinned to columns[i] beyond.
    const int range = seed % 3 == 0 ? 3 : 20000;  // few values: many ties
    std::uniform_int_distribution<int> draw(-range, range);
    Gain32 gain;
    for (auto& r : gain) r.fill(-kPin);
    for (int i = kFree; i < kLetters; ++i) gain[rows[i]][columns[i]] = kPin;
    for (int i = 0; i < kFree; ++i)
      for (int j = 0; j < kFree; ++j) gain[rows[i]][columns[j]] = draw(gen);

    std::array<int, kFree> order;
    std::iota(order.begin(), order.end(), 0);
    std::int64_t brute = INT64_MIN;
    do {
      std::int64_t sum = 0;
      for (int i = 0; i < kFree; ++i) sum += gain[rows[i]][columns[order[i]]];
      brute = std::max(brute, sum);
    } while (std::next_permutation(order.begin(), order.end()));
    brute += std::int64_t(kLetters - kFree) * kPin;

    std::int64_t total = 0;
    const Assignment a = best_assignment(gain, &total);
    ASSERT_TRUE(is_permutation(a)) << "seed " << seed;
    EXPECT_EQ(total, brute) << "seed " << seed;
    EXPECT_EQ(value_of(gain, a), total) << "seed " << seed;
    // The same matrix gives the same assignment again.
    EXPECT_EQ(best_assignment(gain), a) << "seed " << seed;
  }
}

}  // namespace
}  // namespace morvane::ngram
