// The mixed alphabet: its file (the first 32 bytes are positions 0..31) and the lookup of
// a byte's position.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/alphabet.h"
#include "base/letters.h"
#include "platform/textfile.h"

namespace morvane {

// Position i holds the byte that the cipher rows place at i: normally the 32 letters in
// some order, but a file may put any byte there. The cipher passes look it up both ways
// as a MixedAlphabet (base/alphabet.h).
using Alphabet = AlphabetSymbols;

inline constexpr std::uint8_t kNoByte = 0xFF;  // a position that a short file did not reach

// The first 32 bytes of r as positions 0..31 (kNoByte past the end of the file); `bytes`
// receives how many the file had.
Alphabet read_alphabet(TextReader& r, int* bytes = nullptr);

// What keeps the bytes of an alphabet file from being 32 different letters.
struct AlphabetFaults {
  int bytes = kLetters;                // bytes the file had, when fewer than 32
  std::vector<int> non_letters;        // positions whose byte is no letter
  std::vector<std::uint8_t> doubled;   // letters that stand at more than one position
  bool any() const { return bytes < kLetters || !non_letters.empty() || !doubled.empty(); }
};
AlphabetFaults faults_of(const Alphabet& alph, int bytes);

// The lowest position of the alphabet that holds b, or -1.
int alph_index(const Alphabet& alph, std::uint8_t b);

// For every byte, its alph_index: what the deciphering pass looks up.
std::array<int, 256> alph_positions(const Alphabet& alph);

// Saves the alphabet as the file `name`, its 32 bytes: they go to a temporary file beside
// it, which takes the name's place when w is committed (a link standing there is replaced,
// not followed). Returns 0, or the errno of a file that could not be created.
int save_alphabet(TextWriter& w, const std::string& name, const Alphabet& alph);

}  // namespace morvane
