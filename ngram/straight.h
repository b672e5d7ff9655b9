// The solver of the ciphers of the family whose alphabets are both straight (Vigenère,
// Beaufort, the variant, Gronsfeld, Porta and the two autokeys): only the key is unknown,
// and each key letter decides the plaintext of its own column (of an autokey, of its
// chain), so the key is found column by column on the tetragram score.
#pragma once

#include <vector>

#include "base/periodic.h"
#include "ngram/model.h"
#include "ngram/solver.h"

namespace morvane::ngram {

// Whether `kind` is a cipher that solve_straight() breaks (both alphabets straight).
bool is_straight(CipherKind kind);

// The key letters a column of `kind` may take in an alphabet of n letters: 0..n-1, the
// digits 0..9 of Gronsfeld, the even letters of Porta (a Porta key letter and its odd
// neighbour encipher alike).
std::vector<int> key_choices(CipherKind kind, int n);

// The longest key a text of `letters` letters is searched for: at least
// kMinColumnLetters letters a column (fewer let any key fit random letters; at 100
// letters that allows 16), and at most kMaxFamilyKeyLen.
inline constexpr int kMinColumnLetters = 6;
int longest_straight_key(std::size_t letters);

// Deciphers letter indices by `kind` with straight alphabets of n letters and `key` (the
// primer of an autokey; the key's column 0 at cipher[0]).
Letters decipher_straight(const Letters& cipher, CipherKind kind, const std::vector<int>& key, int n = kLetters);

// Enciphers letter indices by `kind` with straight alphabets of n letters and `key`.
Letters encipher_straight(const Letters& plain, CipherKind kind, const std::vector<int>& key, int n = kLetters);

// Breaks a cipher of the family whose alphabets are both straight.
//
// It searches every key length from options.min_key_len to options.max_key_len (pass
// kMaxFamilyKeyLen for the whole range; SolveOptions' own default stops at kMaxKeyLen)
// that the text supports (longest_straight_key(); a range wholly beyond it is searched
// at its shortest length), each with two starts: the best chain of column keys by letter
// pairs and the best key letter of each column alone, climbed column by column on the
// tetragram score. The three lengths best by merit then get 8 starts at effort 1
// (the two climbed on, the others drawn beside the chain's key), where columns are short
// climbed by neighbouring pairs of columns too. Lengths are compared by total
// log-probability less ln(key letters a column may take) for each key letter beyond the
// first; a periodic key that repeats within itself gives its period. The best's
// alphabets are straight, `cipher` is `kind`; `confidence` stays 0 (no alphabet is
// searched). The options' alphabet, when given, must be the straight one. The alphabet
// is the model's (n letters); a cipher whose rule does not fit it (Porta on an odd n)
// is bad_options.
SolveResult solve_straight(const Model& model, const Letters& cipher, CipherKind kind,
                           const SolveOptions& options);

}  // namespace morvane::ngram
