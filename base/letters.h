// The letter code shared by every layer: the 32 capitals А..Я of code page 866, bytes
// 0x80..0x9F in alphabet order, and the types that hold one value per letter.
#pragma once

#include <array>
#include <cstdint>

namespace morvane {

inline constexpr int kLetters = 32;           // capital letters А..Я
inline constexpr int kFirstLetter = 0x80;     // the byte of А; Я is 0x9F
inline constexpr int kMaxKeyLen = 16;         // key columns that the analysis tables hold

// A byte is a letter when it lies from 0x80 to 0x9F. Ё (0xF0) and small letters are not.
constexpr bool is_letter(int b) { return b >= kFirstLetter && b < kFirstLetter + kLetters; }

// The capital letter of a code page 866 byte: a capital itself, the capital of a small
// letter (а..п 0xA0..0xAF, р..я 0xE0..0xEF), Е for Ё and ё (0xF0, 0xF1); -1 for any
// other byte.
constexpr int capital_of(int b) {
  if (is_letter(b)) return b;
  if (b >= 0xA0 && b <= 0xAF) return b - 0x20;
  if (b >= 0xE0 && b <= 0xEF) return b - 0x50;
  if (b == 0xF0 || b == 0xF1) return 0x85;
  return -1;
}

// Letter index 0..31 of a letter byte, and back.
constexpr int letter_index(int b) { return b - kFirstLetter; }
constexpr std::uint8_t letter_byte(int index) { return static_cast<std::uint8_t>(kFirstLetter + index); }

using Tally = std::array<std::int64_t, kLetters>;  // letter counts of one column
using Row = std::array<long double, kLetters>;      // one value per letter

static_assert(is_letter(0x80) && is_letter(0x9F) && !is_letter(0xF0) && !is_letter(0xA0));
static_assert(capital_of(0xA0) == 0x80 && capital_of(0xEF) == 0x9F && capital_of(0xF1) == 0x85 && capital_of('A') == -1);

}  // namespace morvane
