// Training: letter n-gram counts turned into interpolated Kneser-Ney log-probabilities.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ngram/model.h"
#include "ngram/model_access.h"

namespace morvane::ngram {
namespace {

using Texts = std::vector<std::vector<std::uint8_t>>;

// Raw counts of every k-gram, k = 1..kOrder, within each text.
struct Counts {
  std::vector<std::uint32_t> raw[kOrder];
  std::uint64_t letters = 0;
};

Counts count(const Texts& texts, int n) {
  Counts c;
  for (int k = 1; k <= kOrder; ++k) c.raw[k - 1].assign(table_size(n, k), 0);
  const std::size_t letters = static_cast<std::size_t>(n);
  for (const auto& text : texts) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      index = (index * letters + (text[i] % letters)) % table_size(n, kOrder);
      for (int k = 1; k <= kOrder && std::size_t(k) <= i + 1; ++k) ++c.raw[k - 1][index % table_size(n, k)];
    }
    c.letters += text.size();
  }
  return c;
}

// Continuation counts of the k-grams (k < kOrder): how many different letters come
// before each one in the (k+1)-grams seen.
std::vector<std::uint32_t> continuation(const std::vector<std::uint32_t>& longer, int k, int n) {
  std::vector<std::uint32_t> out(table_size(n, k), 0);
  for (std::size_t g = 0; g < longer.size(); ++g)
    if (longer[g] > 0) ++out[g % table_size(n, k)];
  return out;
}

// The absolute discount n1 / (n1 + 2 n2) of a table of counts, kept within reason for
// small training sets.
double discount(const std::vector<std::uint32_t>& counts) {
  double n1 = 0, n2 = 0;
  for (auto v : counts) {
    if (v == 1) ++n1;
    if (v == 2) ++n2;
  }
  if (n1 + 2 * n2 <= 0) return 0.5;
  return std::clamp(n1 / (n1 + 2 * n2), 0.1, 0.95);
}

// P(w | h) at order k from `counts` (n^k entries), interpolated with `lower` (n^(k-1)
// entries, or the uniform distribution when k == 1).
std::vector<double> interpolate(const std::vector<std::uint32_t>& counts, int k,
                                const std::vector<double>& lower, int n) {
  const double d = discount(counts);
  const std::size_t letters = static_cast<std::size_t>(n);
  std::vector<double> p(table_size(n, k));
  const std::size_t contexts = table_size(n, k - 1);
  for (std::size_t h = 0; h < contexts; ++h) {
    double total = 0, kinds = 0;
    for (std::size_t w = 0; w < letters; ++w) {
      const auto v = counts[h * letters + w];
      total += v;
      kinds += v > 0;
    }
    const std::size_t lower_context = (h % (contexts / (k > 1 ? letters : 1))) * letters;
    for (std::size_t w = 0; w < letters; ++w) {
      const double back = k == 1 ? 1.0 / n : lower[lower_context + w];
      const double v = counts[h * letters + w];
      p[h * letters + w] =
          total > 0 ? (std::max(v - d, 0.0) + d * kinds * back) / total : back;
    }
  }
  return p;
}

std::vector<std::int16_t> quantize(const std::vector<double>& p) {
  std::vector<std::int16_t> t(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    const double v = std::round(std::log(p[i]) * kUnitsPerNat);
    t[i] = static_cast<std::int16_t>(std::clamp(v, double(kMinLogProb), 0.0));
  }
  return t;
}

// The model of the texts: each order's table interpolated down through the continuation
// counts of the orders below it.
Model build(const Texts& texts, const std::u32string& letters, bool word_breaks) {
  const int n = static_cast<int>(letters.size()) + (word_breaks ? 1 : 0);  // the symbols
  const Counts c = count(texts, n);
  Model m;
  ModelAccess::set_alphabet(m, letters);
  ModelAccess::set_word_breaks(m, word_breaks);
  // cont[k-1]: the continuation distribution of order k, the back-off of order k+1.
  std::vector<double> cont;
  for (int k = 1; k <= kOrder; ++k) {
    ModelAccess::table(m, k) = quantize(interpolate(c.raw[k - 1], k, cont, n));
    if (k < kOrder) cont = interpolate(continuation(c.raw[k], k, n), k, cont, n);
  }
  ModelAccess::training_letters(m) = c.letters;
  ModelAccess::typical_random(m) = mean_full_order(m);
  return m;
}

}  // namespace

Model train_model(const Texts& texts, const std::u32string& given, bool word_breaks) {
  const std::u32string letters = given.empty() ? language_letters(Language::ru) : given;
  std::uint64_t total = 0;
  for (const auto& t : texts) total += t.size();
  // Blocks of about a thousand letters; every tenth one is held out to measure the
  // figure for unseen text of the language.
  const std::size_t block = std::clamp<std::size_t>(total / 20, 50, 1000);
  Texts kept, held;
  std::size_t n = 0;
  for (const auto& t : texts)
    for (std::size_t at = 0; at < t.size(); at += block, ++n)
      (n % 10 == 9 ? held : kept).emplace_back(t.begin() + long(at), t.begin() + long(std::min(t.size(), at + block)));

  Model full = build(texts, letters, word_breaks);
  double typical = 0;
  if (held.empty() || kept.empty()) {
    for (const auto& t : texts) typical += full.score(t) * double(t.size());
    typical = total ? typical / double(total) : 0;
  } else {
    const Model part = build(kept, letters, word_breaks);
    std::uint64_t held_letters = 0;
    for (const auto& t : held) {
      typical += part.score(t) * double(t.size());
      held_letters += t.size();
    }
    typical /= double(held_letters);
  }
  ModelAccess::typical_russian(full) = typical;
  return full;
}

}  // namespace morvane::ngram
