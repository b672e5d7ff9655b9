// The mixed alphabet: N positions, each holding a symbol (a letter index 0..N-1 in the
// solver's engine, a code page 866 byte in morvane's files), looked up both ways; and the
// check that an alphabet file's bytes are the 32 capitals, each once.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/letters.h"

namespace morvane {

template <int N>
class MixedAlphabet {
 public:
  static_assert(N >= 1 && N <= 256);
  using Symbols = std::array<std::uint8_t, N>;  // position -> symbol
  static constexpr int kAbsent = -1;            // position() of a symbol no position holds

  // The plain order: symbol q at position q.
  constexpr MixedAlphabet() : MixedAlphabet(plain_order()) {}

  // The alphabet with these symbols by position. A symbol that stands at more than one
  // position is found at the lowest of them.
  constexpr explicit MixedAlphabet(const Symbols& symbols) : at_(symbols) {
    position_.fill(kAbsent);
    for (int q = N - 1; q >= 0; --q) position_[at_[static_cast<std::size_t>(q)]] = static_cast<std::int16_t>(q);
  }

  static constexpr int size() { return N; }

  // The symbol at position q (0..N-1).
  constexpr std::uint8_t at(int q) const { return at_[static_cast<std::size_t>(q)]; }

  // The lowest position that holds `symbol` (0..255), or kAbsent.
  constexpr int position(int symbol) const { return position_[static_cast<std::size_t>(symbol)]; }

  constexpr const Symbols& symbols() const { return at_; }

  constexpr bool operator==(const MixedAlphabet& o) const { return at_ == o.at_; }

 private:
  static constexpr Symbols plain_order() {
    Symbols s{};
    for (int q = 0; q < N; ++q) s[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(q);
    return s;
  }
  Symbols at_{};
  std::array<std::int16_t, 256> position_{};
};

using Alphabet32 = MixedAlphabet<kLetters>;
using AlphabetSymbols = Alphabet32::Symbols;  // the 32 symbols by position, as stored

// What keeps the first bytes of an alphabet file from being the 32 capitals А..Я of code
// page 866, each once. Positions count from 0.
struct AlphabetCheck {
  int bytes = kLetters;             // bytes the file had, when fewer than 32
  std::vector<int> non_letters;     // positions whose byte is no capital
  std::vector<int> repeats;         // positions whose letter stands at an earlier one too
  std::vector<int> first_of;        // for each of `repeats`, where that letter stood first
  bool ok() const { return bytes >= kLetters && non_letters.empty() && repeats.empty(); }
};

// Checks the first `bytes` (at most 32) bytes of an alphabet file.
inline AlphabetCheck check_alphabet_bytes(const std::uint8_t* p, int bytes) {
  AlphabetCheck c;
  c.bytes = bytes;
  std::array<int, kLetters> first;
  first.fill(-1);
  for (int q = 0; q < bytes && q < kLetters; ++q) {
    const int b = p[q];
    if (!is_letter(b)) {
      c.non_letters.push_back(q);
      continue;
    }
    int& f = first[static_cast<std::size_t>(letter_index(b))];
    if (f < 0) {
      f = q;
    } else {
      c.repeats.push_back(q);
      c.first_of.push_back(f);
    }
  }
  return c;
}

}  // namespace morvane
