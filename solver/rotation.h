// The rotation of a solution shown: of the 32 rotations of key and alphabet that decipher
// alike (base/cipher.h), the one whose key word is in the dictionary of its length.
#pragma once

#include <string>
#include <vector>

#include "base/cipher.h"
#include "base/letters.h"

namespace morvane::solver {

using morvane::rotate;  // the key and alphabet turned together (base/cipher.h)

enum class DictionaryFound { not_checked, found, not_found, no_dictionary, unreadable };

struct Rotation {
  int shift = 0;                    // the r of rotate() that gives the rotation shown (0..31)
  DictionaryFound found = DictionaryFound::not_checked;
  int words_found = 0;              // rotations whose word the dictionary holds
  std::string dictionary;           // the file looked in
  int split = 0;                    // found as two words: the first one's length (0: as one)
  int turns = kLetters;             // rotations looked at (1: the key cannot turn)
};

// The shortest word a key read as two words may have: shorter ones are found in the
// dictionaries by chance too often.
inline constexpr int kMinSplitWord = 3;

// The rotation to show for each key: the first (from 0 up) whose word is in the dictionary
// of the key's length; else the first that reads as two words of the dictionaries (each of
// kMinSplitWord letters or more: a key of two words joined); else 0. Each dictionary is
// read once for all the keys of its length. `turns` rotations are looked at, from 0: all
// 32, or 1 for a key that cannot turn (the key as it stands is then only looked up).
std::vector<Rotation> choose_rotations(const std::vector<std::vector<int>>& keys, int turns = kLetters);

}  // namespace morvane::solver
