// Scoring a text with a model's tables.
#include "ngram/model.h"

#include "ngram/model_access.h"

namespace morvane::ngram {

double Model::score(const std::vector<std::uint8_t>& text) const {
  if (text.empty() || empty()) return 0;
  std::int64_t sum = 0;
  std::size_t index = 0;  // the last kOrder letters as one table index
  for (std::size_t i = 0; i < text.size(); ++i) {
    index = (index * kLetters + text[i]) % table_size(kOrder);
    const int order = i + 1 < std::size_t(kOrder) ? int(i + 1) : kOrder;
    sum += tables_[order - 1][index % table_size(order)];
  }
  return double(sum) / kUnitsPerNat / double(text.size());
}

std::int64_t Model::full_context_sum(const std::vector<std::uint8_t>& text) const {
  if (empty()) return 0;
  const auto& t = tables_[kOrder - 1];
  std::int64_t sum = 0;
  std::size_t index = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    index = (index * kLetters + text[i]) % table_size(kOrder);
    if (i + 1 >= std::size_t(kOrder)) sum += t[index];
  }
  return sum;
}

double mean_full_order(const Model& m) {
  const auto& t = m.table(kOrder);
  if (t.empty()) return 0;
  std::int64_t sum = 0;
  for (auto v : t) sum += v;
  return double(sum) / kUnitsPerNat / double(t.size());
}

}  // namespace morvane::ngram
