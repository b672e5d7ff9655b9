// The mixed alphabet: its file (the first 32 bytes are positions 0..31), the lookup of a
// byte's position, and saving an alphabet found.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/letters.h"
#include "platform/textfile.h"

namespace morvane {

// Position i holds the byte that the cipher rows place at i: normally the 32 letters in
// some order, but a file may put any byte there.
using Alphabet = std::array<std::uint8_t, kLetters>;

inline constexpr std::uint8_t kNoByte = 0xFF;  // a position that a short file did not reach

// The first 32 bytes of r as positions 0..31 (kNoByte past the end of the file).
Alphabet read_alphabet(TextReader& r);

// The lowest position of the alphabet that holds b, or -1.
int alph_index(const Alphabet& alph, std::uint8_t b);

// For every byte, its alph_index: what the deciphering pass looks up.
std::array<int, 256> alph_positions(const Alphabet& alph);

// Writes the 32 bytes of the alphabet as the file `name`. Returns 0, or the errno of what
// failed; `created` tells whether the file could be created at all.
struct AlphabetSave {
  int error = 0;
  bool created = false;
};
AlphabetSave save_alphabet(const std::string& name, const Alphabet& alph);

}  // namespace morvane
