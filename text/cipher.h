// The enciphering and deciphering passes of morvane over a source, with the cipher rule
// of base/cipher.h: plain letter p under key letter k becomes the byte at position
// (p + k) mod 32 of the mixed alphabet.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/textfile.h"
#include "text/alphabet.h"

namespace morvane {

inline constexpr int kLineLetters = 77;  // letters a line of deciphered text holds

// Enciphers the letters of src into out with the key (letter bytes); letters only.
void encipher(TextReader& src, TextWriter& out, const std::vector<std::uint8_t>& key, const Alphabet& alph);

// Deciphers the letters of src into out in lines of 77, "_" for a byte the alphabet lacks.
void decipher(TextReader& src, TextWriter& out, const std::vector<std::uint8_t>& key, const Alphabet& alph);

}  // namespace morvane
