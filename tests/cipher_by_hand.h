// The cipher rule written out once for the tests, apart from the programs' own code:
// plain letter p (0..31) under key letter k takes position (p + k) mod 32 of the mixed
// alphabet; the letter at position q under key letter k gives back (q - k) mod 32.
#pragma once

namespace morvane::test {

// The alphabet position that plain letter p takes under key letter k (both 0..31).
constexpr int cipher_position(int p, int k) { return (p + k) % 32; }

// The plain letter of the alphabet's letter at position q under key letter k (both 0..31).
constexpr int plain_of_position(int q, int k) { return (q - k + 32) % 32; }

}  // namespace morvane::test
