// The solver of the Quagmires with a keyed plaintext alphabet: Quagmire I (Kp keyed, the
// ciphertext alphabet straight), III (one keyed alphabet on both sides) and IV (two keyed
// alphabets). The key length by the columns' index of coincidence; then, at each length
// tried, restarts that anneal the key and the keyed alphabets on the tetragram score.
#pragma once

#include <vector>

#include "base/periodic.h"
#include "ngram/model.h"
#include "ngram/solver.h"

namespace morvane::ngram {

// Breaks Quagmire I, III or IV: the key and the keyed alphabets it uses. The key and the
// alphabets come out in one of the forms that decipher alike (a common rotation of an
// alphabet and the key, and for III and IV further ones). Any other kind is bad_options.
SolveResult solve_quagmire(const Model& model, const Letters& cipher, CipherKind kind,
                           const SolveOptions& options);

// Deciphers letter indices by a candidate of the family: its cipher's rule with its key,
// its plaintext alphabet Kp and its ciphertext alphabet Kc.
Letters decipher_candidate(const Letters& cipher, const Candidate& candidate);

}  // namespace morvane::ngram
