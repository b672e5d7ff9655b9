// The mixed alphabet: its file (the first 32 bytes are positions 0..31) and the lookup
// of a byte's position.
#pragma once

#include <array>
#include <cstdint>

#include "state.h"

namespace morvane {

inline constexpr std::uint8_t kNoByte = 0xFF;  // a position that a short file did not reach

// Reads 32 bytes of r into g.cipher_alph (0xFF past the end of the file), echoes them
// with "%c " each and closes r.
void read_alph(TextReader& r);

// The lowest position of g.cipher_alph that holds b, or -1.
int alph_index(std::uint8_t b);

// For every byte, its alph_index: what the deciphering pass looks up.
std::array<int, 256> alph_positions();

}  // namespace morvane
