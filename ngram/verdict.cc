// The verdict on a result, the thresholds of a solved text, and the tests of a text that
// says nothing.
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

// The confirmed score's least lift over the random figure (nats a letter), and how far
// it must clear what a search gets on random letters of the same length: a share of that
// fit and a margin (bench/verdict).
constexpr double kConfirmFloor = 2.5;
constexpr double kConfirmFitShare = 1.3;
constexpr double kConfirmFitMargin = 0.6;

// The lead over the next-best decipherment of another restart (nats a letter) that
// settles a best that no other restart reached: wrong answers led by at most 0.34, right
// ones by 0.76 or more but for one text of repeated phrases, 92% right, by 0.08
// (bench/verdict, seed 1).
constexpr double kSettledMargin = 0.5;

// Where a search ran past its first round and no other restart met its best, the best is
// the one good basin a rugged search found, which may lie beside the summit: short texts
// with the key given came out 83-89% right at 2.56 to 2.90 nats a letter above the random
// figure so, right ones at 2.93 or more (bench/verdict, seeds 1, 5, 7 and 11). Such a
// best must stand this far above the random figure.
constexpr double kUnagreedFloor = 2.9;
// An alphabet built from a dictionary word: the search tries each such alphabet once, so
// the next-best alphabet's decipherment is often a near miss of the same word's; on 100
// letters of fortunes-ru right answers led it by 0.24 nats a letter or more, and no wrong
// answer reached the floor above (its best, 85% right, stood 2.64 above random).
constexpr double kKeywordMargin = 0.2;
// The floor above was measured on Russian, whose model's text stands 3.79 nats a letter
// above its random figure. The model of a language whose letters say less lifts every
// answer less: English stands 3.0 above, and its right answers from keyword alphabets rose
// 2.65 to 3.13 above random at 100 to 300 letters, under the floor in 8 of 29, while the
// wrong ones rose at most 1.84 (random alphabets) and 2.07 (70% right). For an alphabet
// built from a word the floor is lowered in the ratio of the gaps (never raised).
constexpr double kFloorGap = 3.79;
// The fewest letters a key letter for an alphabet built from a word to count as one of few:
// with fewer, the key alone fits random text as well as the whole search does (60 letters of
// fortunes-ru under a key of 14 deciphered to nonsense 2.99 nats a letter above random).
constexpr std::size_t kWordAlphabetLettersPerKeyLetter = 6;

// With the word breaks scored, the same bar on the word score's lift over the word model's
// random figure (nats a symbol). Measured by bench/verdict --word-model (seeds 1-8: 200
// fortunes-ru slices of 60 to 300 letters with their breaks, 50 texts of uniform random
// letters under the breaks of a prose slice, 10 of repeated phrases): the best wrong
// answer or random text rose above the random figure by 3.61 at 60 letters, 3.05 at 80,
// 2.80 at 100, 2.50 at 120, 2.08 at 150, 1.92 at 200 and 1.24 at 300; the right ones by
// at least 3.71 (but for one of 4.1 letters in 60), 3.71, 3.62, 3.46, 3.47, 3.23 and 3.53.
// The bar: 1.15 times random_fit() and 0.25 more (4.05 at 60, 3.42 at 80, 3.13 at 100),
// never under 2.8; a best that no other restart met must stand 3.2 above random.
constexpr double kWordConfirmFloor = 2.8;
constexpr double kWordConfirmFitShare = 1.15;
constexpr double kWordConfirmFitMargin = 0.25;
constexpr double kWordUnagreedFloor = 3.2;
// A simple substitution (key length 1) has no key to fit, so random letters fit it as
// little as a text whose key is given (at most 2.81 above random at 60 letters, 2.66 at
// 80), but a half-right answer of its search stands high: 60% and 78% right at 3.53 and
// 3.48 above random at 60 letters, one 88% right (three pairs of rare letters swapped) at
// 3.82, the right ones at 3.69 to 4.23. Its bar is that of a text whose key is given and
// this much more (3.89 at 60 letters, 3.38 at 80): at 60 letters about half the right
// answers clear it.
constexpr double kWordSingleMargin = 0.6;

// The estimated share of letters right, from the calibration (bench/verdict, seed 1):
// every result confirmed there was right throughout (79 of 79); below the bar the mean
// share right rose from 0.10 at 0.6-0.7 of the confirming lift through 0.17 at 0.7-0.8
// and 0.19 at 0.8-0.9 to 0.27 at 0.9-1.0. Of the two results above the bar but not
// settled, one was 6% right and one 92%: even odds.
double estimated_share(double rel, bool settled) {
  if (rel >= 1) return settled ? 0.99 : 0.5;
  return std::clamp(0.10 + 0.55 * (rel - 0.65), 0.03, 0.35);
}

// The same for a result judged with its word breaks, whose score rises far more sharply
// as the last letters come right (bench/verdict --word-model, 244 prose cases of 60 to 300
// letters): below the bar the mean share right was 0.10 at 0.6-0.8 of the confirming
// lift, 0.15 at 0.80-0.88, 0.32 at 0.88-0.90 (three of ten nearly right, the rest wrong),
// 0.6-0.7 at 0.90-0.94 and 0.85 to 1.0 (mean 0.96) at 0.94-1.0.
double estimated_word_share(double rel, bool settled) {
  if (rel >= 1) return settled ? 0.99 : 0.5;
  if (rel < 0.8) return std::clamp(0.10 + 0.25 * (rel - 0.6), 0.03, 0.15);
  if (rel < 0.88) return 0.15;
  return std::min(0.85, 0.15 + (rel - 0.88) * (0.85 - 0.15) / (0.95 - 0.88));
}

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

double word_stop_threshold(double word_random, std::size_t letters) {
  return std::max(word_confirm_threshold(word_random, letters, false, false), word_random + kWordUnagreedFloor) + 0.1;
}

double russian_ic(const Model& model) {
  double ic = 0;
  for (int l = 0; l < model.alphabet_size(); ++l) ic += std::exp(2 * model.unigram(l));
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

double confirm_threshold(double random, std::size_t letters, bool key_given, bool alphabet_given) {
  // Measured by bench/verdict (seed 1: 120 fortunes-ru slices of 60 to 3,000 letters,
  // the model never saw them; 40 texts of uniform random letters; 12 of a few phrases
  // repeated): the best wrong answer or random text rose above the random figure by 3.37
  // nats a letter at 60 letters, 3.02 at 100, 2.85 at 150, 2.41 at 200, 2.27 at 300 (a
  // text of repeated phrases, 61% right), 1.22 at 500 and 0.72 or less from 800 on; the
  // right ones by 3.59, 3.18, 3.12, 2.96, 2.93, 2.85 and 3.07 or more. The bar: 1.3
  // times random_fit() and 0.6 more (4.89 at 60 letters, 3.70 at 100, 3.03 at 150, 2.59
  // at 200), never under 2.5; random_fit() is smaller with the key or the alphabet given.
  const double fit = random_fit(letters, key_given, alphabet_given);
  return random + std::max(kConfirmFloor, kConfirmFitShare * fit + kConfirmFitMargin);
}

double word_confirm_threshold(double word_random, std::size_t letters, bool key_given, bool alphabet_given,
                              bool single) {
  const double fit = random_fit(letters, key_given || single, alphabet_given);
  const double margin = kWordConfirmFitMargin + (single && !key_given ? kWordSingleMargin : 0);
  return word_random + std::max(kWordConfirmFloor, kWordConfirmFitShare * fit + margin);
}

Verdict judge(const Model& model, const SolveResult& result, const SolveOptions& options) {
  Verdict v;
  if (result.status != SolveStatus::ok || result.best.key_len == 0) return v;
  const double random = model.typical_random();
  // A cipher whose alphabets are both straight leaves only the key to find, as the
  // cipher with a mixed alphabet does once its alphabet is given; its searches were
  // measured to lift random letters as little (bench/family, seed 1: at most 2.11 nats a
  // letter above the random figure at 60 letters, 1.99 at 100 to 300, 1.61 at 500;
  // wrong answers on prose at most 2.66 at 60 letters and 2.06 at 80, right ones at
  // least 3.17, 3.05 and 2.91 at 60, 80 and 100), and it is judged by that bar. An
  // alphabet built from a dictionary word is one of few too, but must clear the floor of
  // a best that no other search met.
  const CipherRule& rule = cipher_rule(result.best.cipher);
  const bool from_words =
      result.alphabet_from_words &&
      result.letters_used >= kWordAlphabetLettersPerKeyLetter * static_cast<std::size_t>(result.best.key_len);
  const bool alphabets_known = bool(options.alphabet) || (!rule.plain_keyed && !rule.cipher_keyed) || from_words;
  v.threshold = confirm_threshold(random, result.letters_used, bool(options.key), alphabets_known);
  const double unagreed_floor =
      from_words ? kUnagreedFloor * std::min(1.0, (model.typical_russian() - random) / kFloorGap) : kUnagreedFloor;
  if (from_words) v.threshold = std::max(v.threshold, random + unagreed_floor);
  if (result.degenerate != Degeneracy::none) {
    v.why = VerdictWhy::degenerate;
    return v;
  }
  // A single search (nothing left to vary once the alphabet is given) cannot disagree;
  // several must meet on the best or leave it well clear of the next.
  const double margin_needed = from_words ? kKeywordMargin : kSettledMargin;
  const bool settled = result.restarts <= 1 || result.agreeing >= 2 ||
                       (result.margin && *result.margin >= margin_needed);
  const bool unagreed = result.restarts > 2 && result.agreeing < 2;
  if (unagreed) v.threshold = std::max(v.threshold, random + unagreed_floor);
  double lift = result.best.score - random, bar = v.threshold - random;
  if (result.word_breaks_used && options.word_model && !options.word_model->empty()) {
    const double word_random = options.word_model->typical_random();
    v.on_words = true;
    v.word_threshold = word_confirm_threshold(word_random, result.letters_used, bool(options.key), alphabets_known,
                                              result.best.key_len == 1);
    if (unagreed || from_words) v.word_threshold = std::max(v.word_threshold, word_random + kWordUnagreedFloor);
    lift = result.word_score - word_random;
    bar = v.word_threshold - word_random;
  }
  v.confirmed = lift >= bar && settled;
  v.why = v.confirmed ? VerdictWhy::confirmed : lift >= bar ? VerdictWhy::disagreeing : VerdictWhy::low_score;
  v.share_right = v.on_words ? estimated_word_share(lift / bar, settled) : estimated_share(lift / bar, settled);
  return v;
}

const char* why_code(VerdictWhy why) {
  switch (why) {
    case VerdictWhy::confirmed: return "confirmed";
    case VerdictWhy::not_searched: return "not_searched";
    case VerdictWhy::degenerate: return "degenerate";
    case VerdictWhy::low_score: return "low_score";
    case VerdictWhy::disagreeing: return "disagreeing";
  }
  return "unknown";
}

}  // namespace morvane::ngram
