// The cipher: plain letter p under key letter k becomes the byte at position
// (p + k) mod 32 of the mixed alphabet g.cipher_alph.
#pragma once

namespace morvane {

inline constexpr int kLineLetters = 77;  // letters a line of deciphered text holds

// Enciphers the source into g.result with g.key_buf and g.cipher_alph; letters only.
void encode();

// Deciphers the source into g.result in lines of 77, "_" for a byte the alphabet lacks.
void decode();

}  // namespace morvane
