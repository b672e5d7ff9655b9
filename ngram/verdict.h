// When a decipherment is right, in one place: judge() confirms a result only when its
// score, the agreement of its restarts and the text's length say it is right, with an
// estimate of the share of letters right; the older score bars (the front end's "looks
// like Russian", the search's stop); and the texts whose letters carry no information,
// which no score makes solved.
#pragma once

#include <array>
#include <cstddef>

#include "ngram/model.h"
#include "ngram/solver.h"

namespace morvane::ngram {

// Why a result is or is not confirmed.
enum class VerdictWhy {
  confirmed,      // the score clears the bar for its length and the restarts agree
  not_searched,   // nothing was searched (too short, bad options)
  degenerate,     // the text's letters say nothing (SolveResult::degenerate)
  low_score,      // the score is below the bar that wrong answers and random letters reach
  disagreeing,    // the score clears the bar but the restarts did not settle on it
};

struct Verdict {
  bool confirmed = false;
  double share_right = 0;  // estimated share of the letters deciphered right, 0..1
  double threshold = 0;    // the score a letter (Model::score, nats) the letters alone must reach
  VerdictWhy why = VerdictWhy::not_searched;
  // Judged by the score of the plaintext with its word breaks (SolveResult::word_score),
  // which had to reach word_threshold (nats a symbol of the word model), in place of the
  // letters' score and `threshold`.
  bool on_words = false;
  double word_threshold = 0;
};

// The score a letter (Model::score, nats) that a result of `letters` letters must reach
// to be confirmed: clear of what wrong answers and random letters were measured to reach.
double confirm_threshold(double random, std::size_t letters, bool key_given, bool alphabet_given);

// The score a symbol (the word model's Model::score, nats) that a result of `letters`
// letters scored with its word breaks must reach to be confirmed, `word_random` the word
// model's random figure; `single` for a decipherment of key length 1 (a simple substitution).
double word_confirm_threshold(double word_random, std::size_t letters, bool key_given, bool alphabet_given,
                              bool single = false);

// Whether the best decipherment of `result` is right, judged from figures that wrong
// answers and uniform random letters were measured to reach (bench/verdict). A cipher
// whose alphabets are both straight (result.best.cipher) is judged as one whose alphabet
// was given: only its key was searched (bench/family). A result whose search scored the
// word breaks (SolveResult::word_breaks_used, options.word_model) is judged by its score
// with the breaks, far more telling on short texts.
Verdict judge(const Model& model, const SolveResult& result, const SolveOptions& options);

// The short code of a verdict's reason ("confirmed", "low_score", ...), for JSON and tables.
const char* why_code(VerdictWhy why);

// How far (nats a letter) a search lifts the best score of uniform random letters above
// the random figure: the more, the shorter the text, and less where the key or the
// alphabet is given (nothing when both are).
double random_fit(std::size_t letters, bool key_given, bool alphabet_given);

// The score a letter (nats) a solution of `letters` letters must reach to look like
// Russian: the verdict of the front end.
double russian_threshold(double russian, double random, std::size_t letters, bool key_given,
                         bool alphabet_given);

// The score a letter (nats, full context) at which the search at one key length may
// stop: a little above the verdict's threshold, so that a stop is seldom premature.
double stop_threshold(double russian, double random, std::size_t letters);

// The same with the word breaks scored: the score a symbol of the word model (nats, full
// context) at which the search may stop, a little above what the verdict asks of a best
// that no other restart met.
double word_stop_threshold(double word_random, std::size_t letters);

// The model's index of coincidence for Russian: of two letters drawn from its
// single-letter probabilities, the chance that they are the same.
double russian_ic(const Model& model);

// Why the letters of `sample` say nothing whatever they decipher to, given the index of
// coincidence of its columns and the best score a letter found: one letter throughout, a
// short cycle repeated, an index of coincidence far above Russian's at every trial
// length, or a score far above the model's Russian figure. `none` for a text that may be
// a cipher of Russian.
Degeneracy degeneracy(const Model& model, const Letters& sample,
                      const std::array<LengthIc, kMaxKeyLen>& ic, double score);

}  // namespace morvane::ngram
