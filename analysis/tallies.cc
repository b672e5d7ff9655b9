// Column tallies, letter likelihoods and posteriors.
#include "analysis/tallies.h"

#include <algorithm>
#include <cmath>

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

long double scaled_sum(Row& logs) {
  long double largest = -INFINITY;
  for (const long double l : logs) largest = std::max(largest, l);
  if (largest == -INFINITY) {
    logs.fill(0);
    return kLetters;
  }
  long double sum = 0;
  for (long double& l : logs) {
    l -= largest;
    sum = std::exp(l) + sum;
  }
  return sum;
}

namespace {

long double letter_posterior(PosteriorCache& c, int plain, int cipher, int column) {
  const std::int64_t n = g.col_tally[static_cast<std::size_t>(column)][static_cast<std::size_t>(cipher)];
  if (c.sum == 0 || c.column != column || c.cipher != cipher) {
    Row terms;
    for (int b = 0; b < kLetters; ++b) terms[static_cast<std::size_t>(b)] = letter_likelihood(freq_table[static_cast<std::size_t>(b)], n);
    c.scaled = normalise(terms, c.sum, c.log_terms,
                         [&](int b) { return log_likelihood(freq_table[static_cast<std::size_t>(b)], n); });
    c.column = column;
    c.cipher = cipher;
  }
  if (c.scaled) return std::exp(c.log_terms[static_cast<std::size_t>(plain)]) / c.sum;
  return letter_likelihood(freq_table[static_cast<std::size_t>(plain)], n) / c.sum;
}

}  // namespace

long double letter_posterior_a(int plain, int cipher, int column) {
  return letter_posterior(g.posterior_a, plain, cipher, column);
}

long double letter_posterior_b(int plain, int cipher, int column) {
  return letter_posterior(g.posterior_b, plain, cipher, column);
}

void likelihood_column(float p, const std::vector<std::int64_t>& counts, std::int64_t m,
                       long double* out, std::size_t stride) {
  const long double pe = p;
  const long double q = 1.0L - pe;
  long double head = 1.0L;  // the product after the first k pairs of factors
  std::int64_t k = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const std::int64_t n = counts[i];
    for (; k < n && head != 0; ++k) {
      head = head * pe;
      head = head * q;
    }
    long double r = head;
    for (std::int64_t step = std::max(n, k); step < m - n; ++step) {
      const long double next = r * q;
      if (next == r) break;  // zero, or a subnormal that q no longer changes
      r = next;
    }
    out[i * stride] = r;
  }
}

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
  const std::int64_t m = column_length();
  for (std::size_t b = 0; b < kLetters; ++b) {
    if (rows > 0) likelihood_column(freq_table[b], t.counts, m, &t.value[0][b], kLetters);
    for (std::size_t k = 0; k < rows; ++k) t.log_value[k][b] = log_likelihood(freq_table[b], t.counts[k]);
  }
  for (std::size_t k = 0; k < rows; ++k) {
    long double sum;
    Row logs;
    const bool scaled = normalise(t.value[k], sum, logs, [&](int b) { return t.log_value[k][static_cast<std::size_t>(b)]; });
    for (std::size_t b = 0; b < kLetters; ++b)
      t.posterior[k][b] = scaled ? std::exp(logs[b]) / sum : t.value[k][b] / sum;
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

}  // namespace morvane
