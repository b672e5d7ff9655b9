// The search over keyword alphabets: every alphabet built from a word of the dictionaries
// tried as the keyed alphabet of a Quagmire I, II or III, ranked by how well the best shift of each column fits
// the single-letter frequencies, the best few finished by key moves on the tetragram
// score. A short text whose alphabet was built from a word is broken this way long before
// a free search of the alphabet can break it.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "ngram/model.h"
#include "ngram/solver.h"

namespace morvane::ngram {

struct KeywordSearchOptions {
  // The cipher the keyword alphabet K serves: quagmire2 (K the ciphertext alphabet),
  // quagmire3 (K on both sides) or quagmire1 (K the plaintext alphabet).
  CipherKind cipher = CipherKind::quagmire2;
  std::vector<int> lengths;       // the key lengths to try
  int threads = 1;
  double effort = 1.0;            // scales the finalists a length
  const std::atomic<bool>* stop = nullptr;
};

struct KeywordSearchResult {
  bool found = false;             // some alphabet was finished
  Candidate best;                 // its decipherment (Model::score in best.score)
  std::size_t alphabet = 0;       // the index of best's alphabet among those given
  int finalists = 0;              // alphabets finished at best's key length
  int agreeing = 0;               // of them, how many ended on best's decipherment (97% of letters)
  std::optional<double> margin;   // best's lead over the next different decipherment
                                  // (nats a letter of the full-context score)
};

// Tries each of `alphabets` (position -> cipher letter, the model's n letters) with keys
// of the given lengths.
KeywordSearchResult search_keyword_alphabets(const Model& model, const Letters& sample,
                                             const std::vector<Alphabet>& alphabets,
                                             const KeywordSearchOptions& options);

// The figures the verdict reads, of a search over `letters` letters that found `found`: its
// finalists as the restarts, those that agreed, the margin, and the alphabet marked as one
// built from a word. The periodic statistics and the course are left for the caller.
SolveResult keyword_solve_result(const KeywordSearchResult& found, std::size_t letters);

// The distinct keyword alphabets of n letters of words (letter indices; a word's repeated
// letters are dropped, the rest of the alphabet follows in order), in the order of their
// first word; a word with a letter outside 0..n-1 gives none.
std::vector<Alphabet> keyword_alphabets(const std::vector<std::vector<int>>& words, int n = kLetters);

}  // namespace morvane::ngram
