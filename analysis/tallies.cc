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

namespace {

// Multiplies each of W chains by its own factor `steps` times, one rounded product at a
// time as the literal loop does.
template <int W>
void multiply_chains(long double* v, const double* q, std::int64_t steps) {
  for (std::int64_t s = 0; s < steps; ++s) {
#pragma GCC unroll 4
    for (int i = 0; i < W; ++i) v[i] = v[i] * q[i];
  }
}

#if defined(__x86_64__) && !defined(MORVANE_PORTABLE_PRODUCTS)
// Seven chains held on the x87 register stack at once, each multiplied by its factor
// from memory: the same rounded products, with seven multiplications in flight.
template <>
void multiply_chains<7>(long double* v, const double* q, std::int64_t steps) {
  if (steps <= 0) return;
  asm volatile(
      "fldt 96(%[v])\n\t fldt 80(%[v])\n\t fldt 64(%[v])\n\t fldt 48(%[v])\n\t"
      "fldt 32(%[v])\n\t fldt 16(%[v])\n\t fldt 0(%[v])\n"
      "1:\n\t"
      "fldl 0(%[q])\n\t fmulp %%st, %%st(1)\n\t"
      "fldl 8(%[q])\n\t fmulp %%st, %%st(2)\n\t"
      "fldl 16(%[q])\n\t fmulp %%st, %%st(3)\n\t"
      "fldl 24(%[q])\n\t fmulp %%st, %%st(4)\n\t"
      "fldl 32(%[q])\n\t fmulp %%st, %%st(5)\n\t"
      "fldl 40(%[q])\n\t fmulp %%st, %%st(6)\n\t"
      "fldl 48(%[q])\n\t fmulp %%st, %%st(7)\n\t"
      "dec %[n]\n\t jnz 1b\n\t"
      "fstpt 0(%[v])\n\t fstpt 16(%[v])\n\t fstpt 32(%[v])\n\t fstpt 48(%[v])\n\t"
      "fstpt 64(%[v])\n\t fstpt 80(%[v])\n\t fstpt 96(%[v])"
      : [n] "+r"(steps)
      : [v] "r"(v), [q] "r"(q)
      : "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}
#endif

// Runs W chains `steps` products on, in rounds; a chain that no longer changes (zero, or
// a subnormal that its factor leaves as it is) would stay so to the end, so the block
// stops early once all of its chains have come to rest.
template <int W>
void repeat_products(long double* r, const double* q, std::int64_t steps) {
  constexpr std::int64_t kRound = 256;
  for (std::int64_t done = 0; done < steps;) {
    const std::int64_t n = std::min(kRound, steps - done);
    multiply_chains<W>(r, q, n);
    done += n;
    bool resting = true;
    for (int i = 0; i < W; ++i) resting = resting && r[i] * q[i] == r[i];
    if (resting) break;
  }
}

// Runs all 32 chains of a count: blocks of seven, then the rest four at a time.
void repeat_row(Row& r, const std::array<double, kLetters>& q, std::int64_t steps) {
  std::size_t b = 0;
  for (; b + 7 <= kLetters; b += 7) repeat_products<7>(&r[b], &q[b], steps);
  for (; b < kLetters; b += 4) repeat_products<4>(&r[b], &q[b], steps);
}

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
  const std::int64_t m = column_length();

  // The first loop of the literal product is the same for every count of a frequency:
  // head[b] goes on from the previous (smaller) count.
  Row head;
  head.fill(1.0L);
  std::array<std::int64_t, kLetters> pairs{};
  std::array<double, kLetters> q;  // 1 - p is exact in a double
  for (std::size_t b = 0; b < kLetters; ++b) q[b] = static_cast<double>(1.0L - freq_table[b]);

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
    Row& r = t.value[k];
    r = head;
    repeat_row(r, q, m - 2 * n);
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
