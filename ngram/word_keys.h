// Keys proposed from a list of key words, for texts whose columns are too short for the
// letter statistics to find the key column by column. Every word's key is given the
// alphabet that fits its columns' single letters best (an exact assignment); of the best
// by that fit, those whose decipherment scores best by letter pairs get their alphabet
// climbed by pairs.
#pragma once

#include <cstdint>
#include <vector>

#include "ngram/search.h"

namespace morvane::ngram {

struct WordKey {
  std::vector<int> key;     // one letter per column, column 0 = 0 (the word's letters less its first)
  Positions pos{};          // the alphabet climbed by pairs
  std::int64_t pairs = 0;   // bigram score of the decipherment, units
};

// The keys of `words` (letter indices; words of another length than the space's key
// length are passed over, and words that differ only by a common shift give one key):
// the `fitted` best by single-letter fit, of them the `climbed` best by pairs, in that
// order, each with its alphabet climbed. The same on every run and for any number of
// threads.
std::vector<WordKey> word_keys(const SearchSpace& space, const std::vector<std::vector<int>>& words, int fitted,
                               int climbed, int threads);

}  // namespace morvane::ngram
