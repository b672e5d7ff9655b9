// Key letter margins, from the search's own move scoring (ngram/search.h).
#include "ngram/key_margins.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "ngram/search.h"

namespace morvane::ngram {

std::vector<double> key_margins(const Model& model, const Letters& sample, const std::vector<int>& key,
                                const Alphabet& alphabet) {
  if (key.empty() || sample.empty() || model.empty() || model.word_breaks()) return {};
  const int n = model.alphabet_size();
  Positions pos{};
  for (int q = 0; q < n; ++q) pos[alphabet[static_cast<std::size_t>(q)]] = q;
  const SearchSpace space(model, sample, static_cast<int>(key.size()));
  Decipherment s(space, key, pos);
  std::vector<double> margins;
  for (int j = 0; j < static_cast<int>(key.size()); ++j) {
    std::int64_t least = std::numeric_limits<std::int64_t>::max();
    for (int k = 0; k < n; ++k) {
      if (k == key[static_cast<std::size_t>(j)]) continue;
      least = std::min(least, -s.try_key(j, k));
      s.reject();
    }
    margins.push_back(std::max<double>(0, static_cast<double>(least) / kUnitsPerNat));
  }
  return margins;
}

}  // namespace morvane::ngram
