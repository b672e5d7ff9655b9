// The thresholds of a solved text, and the tests of a text that says nothing.
#include "ngram/verdict.h"

#include <algorithm>
#include <cmath>

namespace morvane::ngram {
namespace {

// A text that repeats with a period of at most this many letters, three times or more,
// is a cycle: no prose repeats that soon.
constexpr std::size_t kLongestCycle = 32;

// An index of coincidence this many times Russian's at every trial length: the letters
// repeat far more than any language's.
constexpr double kIcExcess = 2.0;

// A score this far (nats a letter) above the Russian figure, beyond what a search lifts
// random letters by: the decipherment is a few letters over and over.
constexpr double kScoreExcess = 0.75;

// The shortest period of `text`, or 0 when it has none of at most kLongestCycle letters
// with three repeats.
std::size_t cycle_period(const Letters& text) {
  for (std::size_t p = 1; p <= kLongestCycle && 3 * p <= text.size(); ++p) {
    std::size_t i = p;
    while (i < text.size() && text[i] == text[i - p]) ++i;
    if (i == text.size()) return p;
  }
  return 0;
}

}  // namespace

double random_fit(std::size_t letters, bool key_given, bool alphabet_given) {
  // Measured with the model of data/ on uniform random letters (three texts a length,
  // key length unknown), the best score rose above the random figure by 3.3 nats a
  // letter on average at 60 letters, 2.5 at 100, 2.0 at 150, 1.6 at 200, 1.25 at 300
  // and 0.85 at 500 (at most 3.4, 2.6, 2.2, 1.7, 1.35 and 0.9): about 3.3 (60 / n)^0.635.
  // With the key given the search gets about 0.8 of that, with the alphabet given about
  // 0.55, with both nothing. Real prose the model never saw, deciphered right, stands
  // 3.1 to 3.6 above the random figure at any length from 100 letters on.
  if (letters == 0 || (key_given && alphabet_given)) return 0;
  const double share = key_given ? 0.8 : alphabet_given ? 0.55 : 1.0;
  return share * 3.3 * std::pow(60.0 / static_cast<double>(letters), 0.635);
}

double russian_threshold(double russian, double random, std::size_t letters, bool key_given,
                         bool alphabet_given) {
  // Half the way from the random figure to the Russian one, and clear of what a search
  // gets on random letters by a quarter and 0.25 nats more, so that random letters stay
  // below it from about 100 letters on and real prose rises above it from about 120 on.
  const double fit = random_fit(letters, key_given, alphabet_given);
  return random + std::max(0.5 * (russian - random), fit > 0 ? 1.25 * fit + 0.25 : 0.0);
}

double stop_threshold(double russian, double random, std::size_t letters) {
  // The search's own measure of the lift over random letters, 3.2 (60 / n)^0.67 nats a
  // letter with the key length unknown, on the full-context score; the stop asks for
  // 0.6 of the way to the Russian figure, or half as much again as that lift.
  const double fit = 3.2 * std::pow(60.0 / double(std::max<std::size_t>(letters, 1)), 0.67);
  return random + std::max(0.6 * (russian - random), 1.5 * fit);
}

double russian_ic(const Model& model) {
  double ic = 0;
  for (int l = 0; l < kLetters; ++l) ic += std::exp(2 * model.unigram(l));
  return ic;
}

Degeneracy degeneracy(const Model& model, const Letters& sample,
                      const std::array<LengthIc, kMaxKeyLen>& ic, double score) {
  if (sample.empty()) return Degeneracy::none;
  if (std::all_of(sample.begin(), sample.end(), [&](std::uint8_t l) { return l == sample[0]; }))
    return Degeneracy::one_letter;
  if (cycle_period(sample) > 0) return Degeneracy::short_cycle;
  const double ic_limit = kIcExcess * russian_ic(model);
  if (std::all_of(ic.begin(), ic.end(), [&](const LengthIc& l) { return l.mean > ic_limit; }))
    return Degeneracy::repeated_letters;
  const double fit = random_fit(sample.size(), false, false);
  if (score > model.typical_russian() + std::max(kScoreExcess, fit)) return Degeneracy::above_russian;
  return Degeneracy::none;
}

}  // namespace morvane::ngram
