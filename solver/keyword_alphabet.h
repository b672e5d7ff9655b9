// Whether an alphabet found is a keyword alphabet: a word's letters in order, repeats
// dropped, then the rest of the letters in the order of the alphabet, read from some
// position on; and the dictionary word it is built from.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/alphabet.h"

namespace morvane::solver {

// The shortest word (its letters, repeats dropped) taken as the key of a keyword alphabet:
// shorter heads are straight runs found in any alphabet by chance.
inline constexpr int kMinKeywordLetters = 3;

// A head the alphabet may be built from: the alphabet read from position `turn` starts
// with `letters` (no repeats), and every letter after them follows in the straight order.
struct KeywordHead {
  int turn = 0;
  std::vector<int> letters;
};

// Every such head of kMinKeywordLetters to `longest` letters, over the 32 turns.
std::vector<KeywordHead> keyword_heads(const AlphabetSymbols& alphabet, int longest);

struct KeywordAlphabet {
  std::string word;  // the dictionary word, code page 866 capitals
  int turn = 0;      // the alphabet read from this position on is the word's keyword alphabet
};

// The dictionary word whose keyword alphabet the alphabet is (read from some position on),
// the one of most distinct letters where several are; nothing when none is.
std::optional<KeywordAlphabet> keyword_alphabet_word(const AlphabetSymbols& alphabet);

}  // namespace morvane::solver
