// The alphabet fitted to a key (or to the known columns of a partial key) by letter
// pairs: a decipherment scored by bigram log-probabilities, each letter whose predecessor
// is unknown by its single-letter log-probability. Pairs stay informative where a wrong
// key column spoils every tetragram around it, so this score ranks keys far from the
// solution better than the tetragram score does.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ngram/search.h"

namespace morvane::ngram {

class BigramFit {
 public:
  // `key` holds a letter for every column; `known` marks the columns taken into account.
  BigramFit(const SearchSpace& space, const std::vector<int>& key, const Positions& pos,
            const std::vector<bool>& known);

  std::int64_t sum() const { return sum_; }
  const Positions& pos() const { return pos_; }

  // Swaps alphabet letters while any swap raises the score.
  void climb();

 private:
  template <int N>
  std::int32_t term(std::int32_t i) const;
  std::int64_t touched_sum() const;
  template <int N>
  std::int64_t touched_sum_of() const;
  std::int64_t try_swap(int a, int b);
  void undo(int a, int b, std::int64_t delta);
  // The letters of the touched positions from the key and the alphabet.
  void repaint();
  template <int N>
  void repaint_of();

  const SearchSpace* space_;
  const std::int16_t* t1_;
  const std::int16_t* t2_;
  int n_;  // letters of the alphabet
  std::vector<int> key_;
  Positions pos_;
  std::vector<std::uint8_t> plain_;
  std::vector<std::uint8_t> known_;  // per position: 1 when its column counts
  PerLetter<std::vector<std::int32_t>> where_;  // known positions of each cipher letter
  std::vector<std::int32_t> touched_;
  std::int64_t sum_ = 0;
};

// The bigram score of the columns whose key letter is known (0 or more; -1 for unknown)
// deciphered with key and pos; a letter whose predecessor is unknown counts by its
// single-letter score. The same as BigramFit's sum for that key and alphabet.
std::int64_t pair_score(const SearchSpace& space, const std::vector<int>& key, const Positions& pos);

// The key that maximises the bigram score of the decipherment under a fixed alphabet:
// a chain over the columns (each column's key letter meets the next one's in the pairs
// that straddle them), solved exactly for every letter of column 0.
std::vector<int> chain_key(const SearchSpace& space, const Positions& pos);

}  // namespace morvane::ngram
