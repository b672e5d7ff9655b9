// Column tallies and the likelihood table.
#include "analysis/tallies.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kernel/products.h"
#include "text/source.h"

namespace morvane {

std::vector<Tally> count_tallies(TextReader& source, int key_len) {
  std::vector<Tally> tallies(static_cast<std::size_t>(key_len), Tally{});
  std::size_t r = 0;
  const std::size_t n = tallies.size();
  for_each_letter(source, [&](unsigned char b) {
    ++tallies[r][letter_index(b)];
    if (++r == n) r = 0;
  });
  return tallies;
}

long double log_likelihood(float p, std::int64_t n, std::int64_t m) {
  const long double lp = std::log(static_cast<long double>(p));
  const long double lq = std::log(1.0L - static_cast<long double>(p));
  if (2 * n <= m) return static_cast<long double>(n) * lp + static_cast<long double>(m - n) * lq;
  return static_cast<long double>(n) * (lp + lq);
}

Row log_posteriors_from(const Row& log_likelihoods) {
  const long double total = log_sum_exp(log_likelihoods);
  Row out;
  for (std::size_t b = 0; b < kLetters; ++b) out[b] = log_likelihoods[b] - total;
  return out;
}

namespace {

// Below this logarithm every likelihood of a count is subnormal or zero for sure.
const long double kBelowRange = std::log(std::numeric_limits<long double>::min()) - 2;

}  // namespace

LikelihoodTable prepare_likelihoods(const std::vector<Tally>& tallies, std::int64_t m) {
  LikelihoodTable t;
  for (const Tally& row : tallies) t.counts.insert(t.counts.end(), row.begin(), row.end());
  std::sort(t.counts.begin(), t.counts.end());
  t.counts.erase(std::unique(t.counts.begin(), t.counts.end()), t.counts.end());
  const std::size_t rows = t.counts.size();
  t.value.assign(rows, Row{});
  t.log_value.assign(rows, Row{});
  t.posterior.assign(rows, Row{});
  t.log_posterior.assign(rows, Row{});

  // The first loop of the repeated product is the same for every count of a frequency:
  // head[b] goes on from the previous (smaller) count.
  Row head;
  head.fill(1.0L);
  std::array<std::int64_t, kLetters> pairs{};
  std::array<double, kLetters> q;  // 1 - p is exact in a double
  for (std::size_t b = 0; b < kLetters; ++b) q[b] = static_cast<double>(1.0L - freq_table[b]);

  std::vector<ProductRun> runs;
  for (std::size_t k = 0; k < rows; ++k) {
    const std::int64_t n = t.counts[k];
    long double largest_log = -INFINITY;
    for (std::size_t b = 0; b < kLetters; ++b) {
      const long double pe = freq_table[b];
      for (; pairs[b] < n && head[b] != 0; ++pairs[b]) {
        head[b] = head[b] * pe;
        head[b] = head[b] * q[b];
      }
      t.log_value[k][b] = log_likelihood(freq_table[b], n, m);
      largest_log = std::max(largest_log, t.log_value[k][b]);
    }
    if (largest_log < kBelowRange) continue;  // only the logarithms are used there
    t.value[k] = head;
    runs.push_back({&t.value[k], m - 2 * n});
  }
  repeat_rows(runs, q);
  for (std::size_t k = 0; k < rows; ++k) {
    long double sum;
    Row logs;
    const bool scaled = normalise(t.value[k], sum, logs, [&](int b) { return t.log_value[k][static_cast<std::size_t>(b)]; });
    for (std::size_t b = 0; b < kLetters; ++b)
      t.posterior[k][b] = scaled ? std::exp(logs[b]) / sum : t.value[k][b] / sum;
    t.log_posterior[k] = log_posteriors_from(t.log_value[k]);
  }
  t.ready = true;
  return t;
}

std::size_t LikelihoodTable::row_of(std::int64_t n) const {
  return static_cast<std::size_t>(std::lower_bound(counts.begin(), counts.end(), n) - counts.begin());
}

}  // namespace morvane
