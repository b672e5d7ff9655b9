// The cipher rule, one letter at a time: plain letter p under key letter k becomes the
// symbol at position (p + k) mod N of the mixed alphabet; a symbol at position q under k
// gives back the letter (q - k) mod N. And the rotation: the alphabet turned by r
// positions together with r taken from every key letter deciphers alike.
#pragma once

#include <cstddef>
#include <vector>

#include "base/alphabet.h"

namespace morvane {

// The symbol that plain letter p (0..N-1) becomes under key letter k (0..N-1).
template <int N>
constexpr std::uint8_t encipher_letter(const MixedAlphabet<N>& a, int p, int k) {
  return a.at(static_cast<int>(static_cast<unsigned>(p + k) % N));
}

// The plain letter (0..N-1) of `symbol` under key letter k (0..N-1), or -1 when no
// position of the alphabet holds the symbol.
template <int N>
constexpr int decipher_letter(const MixedAlphabet<N>& a, int symbol, int k) {
  const int q = a.position(symbol);
  return q < 0 ? -1 : static_cast<int>(static_cast<unsigned>(q - k + N) % N);
}

// Key letter k of a key rotated by r (any integer): k - r, mod N.
template <int N>
constexpr int rotated_key_letter(int k, int r) {
  return ((k - r) % N + N) % N;
}

// The key and alphabet rotated by r (any integer, taken mod N): the alphabet read from
// position r on, every key letter less r. They encipher and decipher as before.
template <std::size_t N>
void rotate(std::vector<int>& key, std::array<std::uint8_t, N>& symbols, int r) {
  constexpr int n = static_cast<int>(N);
  r = (r % n + n) % n;
  std::array<std::uint8_t, N> turned{};
  for (int q = 0; q < n; ++q) turned[static_cast<std::size_t>(q)] = symbols[static_cast<std::size_t>((q + r) % n)];
  symbols = turned;
  for (int& k : key) k = rotated_key_letter<n>(k, r);
}

}  // namespace morvane
