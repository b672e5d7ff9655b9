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

Counts count(const Texts& texts) {
  Counts c;
  for (int k = 1; k <= kOrder; ++k) c.raw[k - 1].assign(table_size(k), 0);
  for (const auto& text : texts) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      index = (index * kLetters + (text[i] % kLetters)) % table_size(kOrder);
      for (int k = 1; k <= kOrder && std::size_t(k) <= i + 1; ++k) ++c.raw[k - 1][index % table_size(k)];
    }
    c.letters += text.size();
  }
  return c;
}

// Continuation counts of the k-grams (k < kOrder): how many different letters come
// before each one in the (k+1)-grams seen.
std::vector<std::uint32_t> continuation(const std::vector<std::uint32_t>& longer, int k) {
  std::vector<std::uint32_t> out(table_size(k), 0);
  for (std::size_t g = 0; g < longer.size(); ++g)
    if (longer[g] > 0) ++out[g % table_size(k)];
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

// P(w | h) at order k from `counts` (32^k entries), interpolated with `lower` (32^(k-1)
// entries, or the uniform distribution when k == 1).
std::vector<double> interpolate(const std::vector<std::uint32_t>& counts, int k,
                                const std::vector<double>& lower) {
  const double d = discount(counts);
  std::vector<double> p(table_size(k));
  const std::size_t contexts = table_size(k - 1);
  for (std::size_t h = 0; h < contexts; ++h) {
    double total = 0, kinds = 0;
    for (int w = 0; w < kLetters; ++w) {
      const auto v = counts[h * kLetters + w];
      total += v;
      kinds += v > 0;
    }
    const std::size_t lower_context = (h % (contexts / (k > 1 ? kLetters : 1))) * kLetters;
    for (int w = 0; w < kLetters; ++w) {
      const double back = k == 1 ? 1.0 / kLetters : lower[lower_context + w];
      const double v = counts[h * kLetters + w];
      p[h * kLetters + w] =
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
Model build(const Texts& texts) {
  const Counts c = count(texts);
  Model m;
  // cont[k-1]: the continuation distribution of order k, the back-off of order k+1.
  std::vector<double> cont;
  for (int k = 1; k <= kOrder; ++k) {
    ModelAccess::table(m, k) = quantize(interpolate(c.raw[k - 1], k, cont));
    if (k < kOrder) cont = interpolate(continuation(c.raw[k], k), k, cont);
  }
  ModelAccess::training_letters(m) = c.letters;
  ModelAccess::typical_random(m) = mean_full_order(m);
  return m;
}

}  // namespace

Model train_model(const Texts& texts) {
  std::uint64_t total = 0;
  for (const auto& t : texts) total += t.size();
  // Blocks of about a thousand letters; every tenth one is held out to measure the
  // figure for unseen Russian.
  const std::size_t block = std::clamp<std::size_t>(total / 20, 50, 1000);
  Texts kept, held;
  std::size_t n = 0;
  for (const auto& t : texts)
    for (std::size_t at = 0; at < t.size(); at += block, ++n)
      (n % 10 == 9 ? held : kept).emplace_back(t.begin() + long(at), t.begin() + long(std::min(t.size(), at + block)));

  Model full = build(texts);
  double typical = 0;
  if (held.empty() || kept.empty()) {
    for (const auto& t : texts) typical += full.score(t) * double(t.size());
    typical = total ? typical / double(total) : 0;
  } else {
    const Model part = build(kept);
    std::uint64_t letters = 0;
    for (const auto& t : held) {
      typical += part.score(t) * double(t.size());
      letters += t.size();
    }
    typical /= double(letters);
  }
  ModelAccess::typical_russian(full) = typical;
  return full;
}

}  // namespace morvane::ngram
