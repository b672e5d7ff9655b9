// Breaking a cipher of the periodic family, named or not: each cipher goes to the solver of
// its kind, and an unnamed one is found by trying the cheap ciphers first (both alphabets
// straight: milliseconds) and the larger search spaces only while nothing is confirmed. A
// result is shown as the simplest cipher of the family that deciphers it alike.
#pragma once

#include <optional>
#include <vector>

#include "base/periodic.h"
#include "ngram/model.h"
#include "ngram/solver.h"
#include "ngram/verdict.h"

namespace morvane::ngram {

// One cipher tried on the text.
struct CipherTrial {
  CipherKind cipher = CipherKind::quagmire2;
  double score = 0;         // its best decipherment's score, nats a letter
  bool confirmed = false;   // judge() confirmed it
  double seconds = 0;       // the search's time
};

struct FamilyResult {
  SolveResult result;            // the chosen decipherment, in its simplest form
  Verdict verdict;               // judge() on it
  CipherKind searched_as = CipherKind::quagmire2;  // the cipher whose search found it
  std::vector<CipherTrial> tried;  // every cipher searched, in the order searched
};

// The order in which an unnamed cipher is looked for: cheapest search first. Quagmire II
// comes twice, by its free search and then by the keyword alphabets, with Quagmire I's
// free search between; Quagmire III by the keyword alphabets alone; Quagmire IV, whose
// free search seldom breaks a text, is searched only when named.
std::vector<CipherKind> auto_order();

// One search's answer in an unnamed run: its result (read), whether judge() confirmed it,
// and the cipher searched.
struct SearchAnswer {
  const SolveResult* result = nullptr;
  bool confirmed = false;
  CipherKind kind = CipherKind::quagmire2;
};

// Which of an unnamed run's answers, in the order searched, is shown: the first confirmed;
// else the best by the model's score of those with a key (the best key found) of at most
// kMaxKeyLen letters, whose searches had at most today's cipher's freedom, today's cipher
// winning a tie; else the best-scoring with a longer key; 0 when no answer has a key.
std::size_t shown_answer(const std::vector<SearchAnswer>& answers);

// Breaks `cipher` as the cipher `kind`, or, with no kind, as whichever of the family is
// confirmed first in auto_order() (shown_answer() of them all when none is).
FamilyResult solve_family(const Model& model, const Letters& cipher, std::optional<CipherKind> kind,
                          const SolveOptions& options);

// Breaks `cipher` as the cipher `kind` with the solver of its kind.
SolveResult solve_as(const Model& model, const Letters& cipher, CipherKind kind, const SolveOptions& options);

// The dictionaries' keyword alphabets, built at most once for a run (ngram/family.cc).
struct WordAlphabets;

// How a Quagmire of one keyed alphabet is searched: the free search, then the keyword
// alphabets where it confirms nothing (whole); or either alone.
enum class Search { whole, free, words };

// The same, sharing the keyword alphabets of a run, searched as `search` says.
SolveResult solve_as(const Model& model, const Letters& cipher, CipherKind kind, const SolveOptions& options,
                     WordAlphabets& words, Search search);

// The same decipherment written as the simplest cipher of the family that gives it: a
// keyed alphabet that is the straight alphabet turned (or turned backwards) is no keyed
// alphabet, and two keyed alphabets that are one turned are one (Quagmire IV → III).
// Candidates of the other ciphers come back as they are.
Candidate simplest_form(const Candidate& c);

// The two alphabets of a candidate as its cipher's rule reads them (its alphabets must be
// permutations of the letters).
Tableau tableau_of(const Candidate& c);

// Deciphers letters by a candidate of any cipher of the family.
Letters decipher_candidate(const Candidate& c, const Letters& cipher);

}  // namespace morvane::ngram
