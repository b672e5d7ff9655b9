// Word keys: deduplicated, fitted in sorted order so that a key shares the gains of the
// columns it has in common with the key before it; the best by fit ranked by pairs, the
// best of those climbed.
#include "ngram/word_keys.h"

#include <algorithm>
#include <numeric>

#include "ngram/assignment.h"
#include "ngram/bigram_fit.h"
#include "ngram/parallel.h"
#include "ngram/substitution.h"

namespace morvane::ngram {
namespace {

// Keys laid out one after another, `len` letters each.
struct KeyTable {
  int len = 0;
  std::vector<std::uint8_t> letters;
  std::size_t size() const { return len ? letters.size() / len : 0; }
  const std::uint8_t* at(std::size_t i) const { return letters.data() + i * len; }
};

// The words' keys relative to their first letter, sorted and each taken once.
KeyTable distinct_keys(const std::vector<std::vector<int>>& words, int len, int n) {
  std::vector<std::vector<std::uint8_t>> keys;
  for (const auto& w : words) {
    if (int(w.size()) != len) continue;
    if (std::any_of(w.begin(), w.end(), [n](int k) { return k < 0 || k >= n; })) continue;
    std::vector<std::uint8_t> k(w.size());
    for (std::size_t j = 0; j < w.size(); ++j) k[j] = std::uint8_t(wrap(w[j] - w[0], n));
    keys.push_back(std::move(k));
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  KeyTable t;
  t.len = len;
  t.letters.reserve(keys.size() * len);
  for (const auto& k : keys) t.letters.insert(t.letters.end(), k.begin(), k.end());
  return t;
}

// The `count` best of `values` (ties to the earlier index), best first.
std::vector<std::size_t> best_of(const std::vector<std::int64_t>& values, std::size_t count) {
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  count = std::min(count, order.size());
  std::partial_sort(order.begin(), order.begin() + long(count), order.end(), [&](std::size_t a, std::size_t b) {
    return values[a] != values[b] ? values[a] > values[b] : a < b;
  });
  order.resize(count);
  return order;
}

// The keys by_fit names ranked by one climb over swaps from their fitted alphabets, the
// best plan.searched of them searched as substitutions, best first.
std::vector<WordKey> searched_keys(const SearchSpace& space, const KeyTable& keys, const std::vector<std::size_t>& by_fit,
                                   const WordKeyPlan& plan, int threads) {
  const int len = space.key_len;
  AnnealPlan fixed;
  fixed.fixed_key = true;
  std::vector<std::int64_t> climbed(by_fit.size());
  std::vector<Positions> pos(by_fit.size());
  run_tasks(int(by_fit.size()), threads, [&](int i) {
    const std::uint8_t* key = keys.at(by_fit[std::size_t(i)]);
    const std::vector<int> k(key, key + len);
    const Decipherment d = climb(Decipherment(space, k, best_positions(space, k)), fixed);
    climbed[std::size_t(i)] = d.value();
    pos[std::size_t(i)] = d.pos();
  });
  const std::vector<std::size_t> best = best_of(climbed, std::size_t(plan.searched));
  std::vector<WordKey> out(best.size());
  run_tasks(int(best.size()), threads, [&](int i) {
    const std::size_t at = best[std::size_t(i)];
    const std::uint8_t* key = keys.at(by_fit[at]);
    WordKey& w = out[std::size_t(i)];
    w.key.assign(key, key + len);
    Rng rng(plan.seed, by_fit[at]);
    const Decipherment d = search_substitution(Decipherment(space, w.key, pos[at]), {plan.kicks, 3}, rng);
    w.pos = d.pos();
    w.rank = d.value();
  });
  // Best first; ties in the order of the climb.
  std::vector<std::size_t> order(out.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return out[a].rank > out[b].rank; });
  std::vector<WordKey> ranked;
  for (const std::size_t i : order) ranked.push_back(std::move(out[i]));
  return ranked;
}

}  // namespace

std::vector<WordKey> word_keys(const SearchSpace& space, const std::vector<std::vector<int>>& words, int fitted,
                               int climbed, int threads) {
  WordKeyPlan plan;
  plan.fitted = fitted;
  plan.climbed = climbed;
  return word_keys(space, words, plan, threads);
}

std::vector<WordKey> word_keys(const SearchSpace& space, const std::vector<std::vector<int>>& words,
                               const WordKeyPlan& plan, int threads) {
  const int fitted = plan.fitted, climbed = plan.climbed;
  const int len = space.key_len;
  const KeyTable keys = distinct_keys(words, len, space.n);
  const std::size_t count = keys.size();
  if (count == 0 || fitted <= 0 || climbed <= 0) return {};

  // The single-letter fit of every key; gains[m] holds the gains of columns 0 .. m - 1 of
  // the key fitted last.
  std::vector<std::int64_t> fit(count);
  constexpr std::size_t kChunk = 512;
  run_tasks(int((count + kChunk - 1) / kChunk), threads, [&](int c) {
    std::vector<Gain> gains(len + 1);
    for (auto& r : gains[0]) r.fill(0);
    const std::uint8_t* previous = nullptr;
    const std::size_t end = std::min(count, (c + 1) * kChunk);
    for (std::size_t i = c * kChunk; i < end; ++i) {
      const std::uint8_t* key = keys.at(i);
      int same = 0;
      if (previous)
        while (same < len && key[same] == previous[same]) ++same;
      for (int j = same; j < len; ++j) {
        gains[j + 1] = gains[j];
        add_column_gain(space, gains[j + 1], j, key[j]);
      }
      best_assignment(gains[len], space.n, &fit[i]);
      previous = key;
    }
  });

  const std::vector<std::size_t> by_fit = best_of(fit, fitted);
  if (plan.searched > 0) return searched_keys(space, keys, by_fit, plan, threads);
  // The best by fit, ranked by the pairs of their decipherment under that alphabet.
  std::vector<std::int64_t> pairs(by_fit.size());
  std::vector<Positions> pos(by_fit.size());
  run_tasks(int(by_fit.size()), threads, [&](int i) {
    const std::uint8_t* key = keys.at(by_fit[i]);
    const std::vector<int> k(key, key + len);
    pos[i] = best_positions(space, k);
    pairs[i] = pair_score(space, k, pos[i]);
  });

  // The best by pairs, their alphabets climbed.
  const std::vector<std::size_t> by_pairs = best_of(pairs, climbed);
  std::vector<WordKey> out(by_pairs.size());
  const std::vector<bool> all(len, true);
  run_tasks(int(by_pairs.size()), threads, [&](int i) {
    const std::size_t at = by_pairs[i];
    WordKey& w = out[i];
    const std::uint8_t* key = keys.at(by_fit[at]);
    w.key.assign(key, key + len);
    BigramFit f(space, w.key, pos[at], all);
    f.climb();
    w.pos = f.pos();
    w.rank = f.sum();
  });
  return out;
}

}  // namespace morvane::ngram
