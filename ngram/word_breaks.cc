// Whether a text's breaks are those between words, which the search can score.
#include <algorithm>
#include <map>

#include "ngram/solver.h"

namespace morvane::ngram {

namespace {
// The most letters a word may have on average for breaks to count as word breaks.
constexpr std::size_t kMostLettersPerBreak = 15;
// The largest share of the words that may have one length: more looks like groups.
constexpr double kMostOneLength = 0.75;
// The fewest words that tell anything.
constexpr std::size_t kFewestWords = 3;
}  // namespace

bool uses_word_breaks(const std::vector<bool>& breaks) {
  std::size_t breaks_seen = 0;
  std::map<std::size_t, std::size_t> lengths;  // length of a word (not the last) -> words
  std::size_t run = 0;
  for (std::size_t i = 0; i < breaks.size(); ++i) {
    if (i > 0 && breaks[i]) {
      ++breaks_seen;
      ++lengths[run];
      run = 0;
    }
    ++run;
  }
  if (breaks.empty() || breaks_seen * kMostLettersPerBreak < breaks.size()) return false;
  const std::size_t words = breaks_seen;
  if (words < kFewestWords) return false;
  std::size_t most = 0;
  for (const auto& [length, count] : lengths) most = std::max(most, count);
  return double(most) <= kMostOneLength * double(words);
}

}  // namespace morvane::ngram
