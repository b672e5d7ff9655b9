// The solver of Quagmire I (Kp keyed, Kc straight), III (one keyed alphabet both sides)
// and IV (two keyed alphabets): the key length by the columns' index of coincidence; at
// each length, restarts that start the key and Kc from the columns' letter counts (or key
// words), Kp as a substitution, and anneal all three on the tetragram score.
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


}  // namespace morvane::ngram
