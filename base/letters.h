// The letter code shared by every layer: the 32 capitals А..Я of code page 866, bytes
// 0x80..0x9F in alphabet order, and the types that hold one value per letter.
#pragma once

#include <array>
#include <cstdint>

namespace morvane {

inline constexpr int kLetters = 32;           // capital letters А..Я
inline constexpr int kFirstLetter = 0x80;     // the byte of А; Я is 0x9F
inline constexpr int kMaxKeyLen = 16;         // the longest key, and the trial key lengths 1..16

// A byte is a letter when it lies from 0x80 to 0x9F. Ё (0xF0) and small letters are not.
constexpr bool is_letter(int b) { return b >= kFirstLetter && b < kFirstLetter + kLetters; }

// Letter index 0..31 of a letter byte, and back.
constexpr int letter_index(int b) { return b - kFirstLetter; }
constexpr std::uint8_t letter_byte(int index) { return static_cast<std::uint8_t>(kFirstLetter + index); }

using Tally = std::array<std::int64_t, kLetters>;  // letter counts of one column
using Row = std::array<long double, kLetters>;      // one value per letter

static_assert(is_letter(0x80) && is_letter(0x9F) && !is_letter(0xF0) && !is_letter(0xA0));

}  // namespace morvane
