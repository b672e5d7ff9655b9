// When a decipherment looks solved, in one place: the score a letter that the front end's
// verdict asks for, the stricter one at which the search stops, both measured against the
// model's figures for Russian text and for random letters; and the texts whose letters
// carry no information, which no score makes solved.
#pragma once

#include <array>
#include <cstddef>

#include "ngram/model.h"
#include "ngram/solver.h"

namespace morvane::ngram {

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
