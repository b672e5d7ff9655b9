// Column tallies, letter likelihoods and posteriors.
#include "analysis/tallies.h"

#include <algorithm>
#include <cmath>

#include "kernel/products.h"
#include "text/source.h"

namespace morvane {

void build_tallies() {
  g.col_tally.assign(static_cast<std::size_t>(g.key_len), Tally{});
  std::size_t r = 0;
  const std::size_t n = g.col_tally.size();
  for_each_letter([&](unsigned char b) {
    ++g.col_tally[r][b - 0x80];
    if (++r == n) r = 0;
  });
  g.likelihoods = LikelihoodTable{};
}

std::int64_t column_length() { return g.letter_total / g.key_len; }

long double letter_likelihood(float p, std::int64_t n) {
  const std::int64_t m = column_length();
  const long double pe = p;
  const long double q = 1.0L - pe;
  long double result = 1.0L;
  std::int64_t k = 0;
  for (; k < n; ++k) {
    result = result * pe;
    result = result * q;
  }
  for (; k < m - n; ++k) result = result * q;
  return result;
}

long double log_likelihood(float p, std::int64_t n) {
  const std::int64_t m = column_length();
  const long double lp = std::log(static_cast<long double>(p));
  const long double lq = std::log(1.0L - static_cast<long double>(p));
  if (2 * n <= m) return static_cast<long double>(n) * lp + static_cast<long double>(m - n) * lq;
  return static_cast<long double>(n) * (lp + lq);
}

namespace {

// Logarithms of posteriors from the logarithms of the likelihoods of one count.
Row log_posteriors_from(const Row& log_likelihoods) {
  const long double total = log_sum_exp(log_likelihoods);
  Row out;
  for (std::size_t b = 0; b < kLetters; ++b) out[b] = log_likelihoods[b] - total;
  return out;
}

}  // namespace

Row log_posteriors(std::int64_t n) {
  Row logs;
  for (std::size_t b = 0; b < kLetters; ++b) logs[b] = log_likelihood(freq_table[b], n);
  return log_posteriors_from(logs);
}

namespace {

long double letter_posterior(NormalisingCache& c, int plain, int cipher, int column) {
  const std::int64_t n = g.col_tally[static_cast<std::size_t>(column)][static_cast<std::size_t>(cipher)];
  if (c.sum == 0 || c.first != column || c.second != cipher) {
    Row terms;
    for (int b = 0; b < kLetters; ++b) terms[static_cast<std::size_t>(b)] = letter_likelihood(freq_table[static_cast<std::size_t>(b)], n);
    c.scaled = normalise(terms, c.sum, c.logs,
                         [&](int b) { return log_likelihood(freq_table[static_cast<std::size_t>(b)], n); });
    c.first = column;
    c.second = cipher;
  }
  if (c.scaled) return std::exp(c.logs[static_cast<std::size_t>(plain)]) / c.sum;
  return letter_likelihood(freq_table[static_cast<std::size_t>(plain)], n) / c.sum;
}

}  // namespace

long double letter_posterior_a(int plain, int cipher, int column) {
  return letter_posterior(g.posterior_a, plain, cipher, column);
}

long double letter_posterior_b(int plain, int cipher, int column) {
  return letter_posterior(g.posterior_b, plain, cipher, column);
}

namespace {

// Below this logarithm every likelihood of a count is subnormal or zero for sure.
const long double kBelowRange = std::log(std::numeric_limits<long double>::min()) - 2;

}  // namespace

void prepare_likelihoods() {
  LikelihoodTable& t = g.likelihoods;
  if (t.ready) return;
  t.counts.clear();
  for (const Tally& row : g.col_tally) t.counts.insert(t.counts.end(), row.begin(), row.end());
  std::sort(t.counts.begin(), t.counts.end());
  t.counts.erase(std::unique(t.counts.begin(), t.counts.end()), t.counts.end());
  const std::size_t rows = t.counts.size();
  t.value.assign(rows, Row{});
  t.log_value.assign(rows, Row{});
  t.posterior.assign(rows, Row{});
  t.log_posterior.assign(rows, Row{});
  const std::int64_t m = column_length();

  // The first loop of the literal product is the same for every count of a frequency:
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
      t.log_value[k][b] = log_likelihood(freq_table[b], n);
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
}

namespace {

std::size_t count_row(std::int64_t n) {
  const auto& c = g.likelihoods.counts;
  return static_cast<std::size_t>(std::lower_bound(c.begin(), c.end(), n) - c.begin());
}

}  // namespace

const Row& likelihoods_of(std::int64_t n) { return g.likelihoods.value[count_row(n)]; }
const Row& logs_of(std::int64_t n) { return g.likelihoods.log_value[count_row(n)]; }
const Row& posteriors_of(std::int64_t n) { return g.likelihoods.posterior[count_row(n)]; }
const Row& log_posteriors_of(std::int64_t n) { return g.likelihoods.log_posterior[count_row(n)]; }

}  // namespace morvane
