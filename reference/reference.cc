// The reference forms of the stages.
#include "reference/reference.h"

#include <cmath>

#include "analysis/findkeylen.h"
#include "analysis/findkeyword.h"
#include "analysis/shift_table.h"
#include "analysis/tallies.h"
#include "text/source.h"

namespace morvane::reference {

Memory memory;

void reset_memory() { memory = Memory{}; }

// ---------------------------------------------------------------- source and key length

void rewind_source() { text_rewind(g.source); }

int next_symbol() { return next_letter(g.source); }

void count_column(int period, int offset) {
  memory.ic_counts.fill(0);
  rewind_source();
  int b;
  for (int k = 0; k < offset; ++k)
    if (next_symbol() == kEndMark) return;
  while ((b = next_symbol()) != kEndMark) {
    ++memory.ic_counts[static_cast<std::size_t>(letter_index(b))];
    for (int k = 0; k < period - 1; ++k)
      if (next_symbol() == kEndMark) return;
  }
}

double column_ic(int period, int offset) { return ic_of(memory.ic_counts, (g.letter_total - offset) / period); }

// ---------------------------------------------------------------- likelihoods and posteriors

namespace {

std::int64_t m() { return column_length(g.letter_total, g.key_len); }

long double letter_posterior(NormalisingCache& c, int plain, int cipher, int column) {
  const std::int64_t n = g.col_tally[static_cast<std::size_t>(column)][static_cast<std::size_t>(cipher)];
  if (c.sum == 0 || c.first != column || c.second != cipher) {
    Row terms;
    for (int b = 0; b < kLetters; ++b) terms[static_cast<std::size_t>(b)] = letter_likelihood(freq_table[static_cast<std::size_t>(b)], n);
    c.scaled = normalise(terms, c.sum, c.logs,
                         [&](int b) { return log_likelihood(freq_table[static_cast<std::size_t>(b)], n, m()); });
    c.first = column;
    c.second = cipher;
  }
  if (c.scaled) return std::exp(c.logs[static_cast<std::size_t>(plain)]) / c.sum;
  return letter_likelihood(freq_table[static_cast<std::size_t>(plain)], n) / c.sum;
}

}  // namespace

long double letter_likelihood(float p, std::int64_t n) {
  const long double pe = p;
  const long double q = 1.0L - pe;
  long double result = 1.0L;
  std::int64_t k = 0;
  for (; k < n; ++k) {
    result = result * pe;
    result = result * q;
  }
  for (; k < m() - n; ++k) result = result * q;
  return result;
}

long double letter_posterior_a(int plain, int cipher, int column) {
  return letter_posterior(memory.posterior_a, plain, cipher, column);
}

long double letter_posterior_b(int plain, int cipher, int column) {
  return letter_posterior(memory.posterior_b, plain, cipher, column);
}

Row log_posteriors(std::int64_t n) {
  Row logs;
  for (std::size_t b = 0; b < kLetters; ++b) logs[b] = log_likelihood(freq_table[b], n, m());
  return log_posteriors_from(logs);
}

// ---------------------------------------------------------------- shift table

namespace {

// The agreement of the two columns' readings of cipher letter x under shift s:
// sum over p of a(p) b(p - s), each step rounded to a double.
template <class A, class B>
double agreement(A&& a, B&& b, int s) {
  double sum = 0.0;
  for (int p = 0; p < kLetters; ++p)
    sum = static_cast<double>(a(p) * b((p - s + kLetters) % kLetters) + static_cast<long double>(sum));
  return sum;
}

}  // namespace

long double log_agreement(const Row& a, const Row& b, const Row& log_a, const Row& log_b, int s) {
  long double sum = 0;
  for (int p = 0; p < kLetters; ++p) sum = a[p] * b[(p - s + kLetters) % kLetters] + sum;
  return log_of_agreement_sum(sum, log_a, log_b, s);
}

double shift_weight(int i, int j, int s) {
  std::array<double, kLetters> agreements;
  for (int x = 0; x < kLetters; ++x)
    agreements[x] = agreement([&](int p) { return letter_posterior_a(p, x, i); },
                              [&](int p) { return letter_posterior_b(p, x, j); }, s);
  return weight_of(agreements);
}

long double shift_prob(int i, int j, int s) {
  NormalisingCache& c = memory.shift_cache;
  if (i != c.first || j != c.second) {
    for (int t = 0; t < kLetters; ++t) memory.shift_weights[t] = shift_weight(i, j, t);
    normalise_weights(c, memory.shift_weights, [&](int t, int x) {
      Row a, b;
      for (int p = 0; p < kLetters; ++p) a[p] = letter_posterior_a(p, x, i);
      for (int p = 0; p < kLetters; ++p) b[p] = letter_posterior_b(p, x, j);
      return log_agreement(a, b, log_posteriors(g.col_tally[i][x]), log_posteriors(g.col_tally[j][x]), t);
    });
    c.first = i;
    c.second = j;
  }
  return normalised_weight(c, memory.shift_weights, s);
}

// ---------------------------------------------------------------- key search

bool next_dict_word(std::vector<int>& w) {
  w.resize(static_cast<std::size_t>(g.key_len));
  DictReader d{g.dict, memory.dict_look};
  const DictRead r = read_dict_word(d, g.key_len, w.data());
  memory.dict_look = d.look;
  return r == DictRead::word;
}

long double word_score(const std::vector<int>& w) { return score_word(g.shift_table, g.key_len, w.data()); }

// ---------------------------------------------------------------- alphabet recovery

namespace {

// The standard letter that column i reads where the cipher letter's position is a.
std::size_t plain_at(int a, int i) {
  const int k = letter_index(g.key_buf[static_cast<std::size_t>(i)]);
  return static_cast<std::size_t>((a - k + kLetters) % kLetters);
}

}  // namespace

long double key_likelihood(int a, int y) {
  long double result = 1.0L;
  for (int i = 0; i < g.key_len; ++i) result = result * letter_likelihood(freq_table[plain_at(a, i)], g.col_tally[i][y]);
  return result;
}

long double position_prob(int a, int y) {
  NormalisingCache& c = memory.position_cache;
  if (y != c.first) {
    Row terms;
    for (int b = 0; b < kLetters; ++b) terms[b] = key_likelihood(b, y);
    c.scaled = normalise(terms, c.sum, c.logs, [&](int b) {
      long double result = 0;
      for (int i = 0; i < g.key_len; ++i) result += log_likelihood(freq_table[plain_at(b, i)], g.col_tally[i][y], m());
      return result;
    });
    c.first = y;
  }
  if (c.scaled) return std::exp(c.logs[a]) / c.sum;
  return key_likelihood(a, y) / c.sum;
}

}  // namespace morvane::reference
