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
  Positions pos{};          // the alphabet climbed by pairs, or searched (WordKeyPlan::searched)
  std::int64_t rank = 0;    // what the keys are ranked by: the bigram score of the decipherment,
                            // or its value as the search sees it (Decipherment::value()), units
};

// How far the word keys are judged past their single-letter fit.
struct WordKeyPlan {
  int fitted = 3000;        // the best by single-letter fit kept
  int climbed = 200;        // of them, the best by the next measure
  // With `searched` > 0: the `fitted` ranked by a climb over swaps scored as the search
  // scores (tetragrams, and word breaks where the space has them), and the `searched` best
  // of those given a short substitution search of `kicks` kicks (ngram/substitution.h):
  // far sharper than pairs in texts of 100-200 letters, and dearer. With 0: by pairs.
  int searched = 0;
  int kicks = 10;
  std::uint64_t seed = 0;   // the substitution searches' seed
};

// The keys of `words` (letter indices; words of another length than the space's key
// length are passed over, and words that differ only by a common shift give one key):
// the `fitted` best by single-letter fit, of them the `climbed` best by pairs, in that
// order, each with its alphabet climbed. The same on every run and for any number of
// threads.
std::vector<WordKey> word_keys(const SearchSpace& space, const std::vector<std::vector<int>>& words, int fitted,
                               int climbed, int threads);

// The same, judged as `plan` says: by pairs (plan.searched 0, as above), or the plan's
// `searched` best after the climb and the substitution search, best first.
std::vector<WordKey> word_keys(const SearchSpace& space, const std::vector<std::vector<int>>& words,
                               const WordKeyPlan& plan, int threads);

}  // namespace morvane::ngram
