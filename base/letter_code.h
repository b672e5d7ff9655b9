// Letters and their codes: a code page 866 byte or a Unicode code point read as a letter
// index 0..31 (А..Я) with its case, and a letter index written back in either code. Ё and
// ё fold into Е, since the 32-letter alphabet lacks Ё.
#pragma once

#include <cstdint>

#include "base/letters.h"

namespace morvane {

inline constexpr int kFoldedYo = 5;  // Е: the letter that Ё and ё are read as

// A letter index and its case; index -1 for a character that is no letter.
struct LetterCase {
  int index = -1;
  bool upper = true;
  constexpr bool operator==(const LetterCase&) const = default;
};

// The letter of a code page 866 byte: А..Я 0x80..0x9F, а..п 0xA0..0xAF, р..я 0xE0..0xEF,
// Ё 0xF0 and ё 0xF1 as Е.
constexpr LetterCase cp866_letter(int b) {
  if (b >= 0x80 && b <= 0x9F) return {b - 0x80, true};
  if (b >= 0xA0 && b <= 0xAF) return {b - 0xA0, false};
  if (b >= 0xE0 && b <= 0xEF) return {b - 0xE0 + 16, false};
  if (b == 0xF0) return {kFoldedYo, true};
  if (b == 0xF1) return {kFoldedYo, false};
  return {};
}

// The letter of a Unicode code point: А..Я U+0410..U+042F, а..я U+0430..U+044F, Ё U+0401
// and ё U+0451 as Е.
constexpr LetterCase unicode_letter(long c) {
  if (c >= 0x410 && c <= 0x42F) return {static_cast<int>(c - 0x410), true};
  if (c >= 0x430 && c <= 0x44F) return {static_cast<int>(c - 0x430), false};
  if (c == 0x401) return {kFoldedYo, true};
  if (c == 0x451) return {kFoldedYo, false};
  return {};
}

// The code page 866 byte of letter `index` (0..31) in the given case.
constexpr std::uint8_t cp866_of_letter(int index, bool upper = true) {
  return static_cast<std::uint8_t>(upper ? 0x80 + index : index < 16 ? 0xA0 + index : 0xE0 + index - 16);
}

// The Unicode code point of letter `index` (0..31) in the given case.
constexpr char32_t unicode_of_letter(int index, bool upper = true) {
  return static_cast<char32_t>((upper ? 0x410 : 0x430) + index);
}

// The capital byte of a code page 866 letter (Ё and ё give Е), or -1 for a byte that is
// no letter.
constexpr int capital_of(int b) {
  const LetterCase l = cp866_letter(b);
  return l.index < 0 ? -1 : cp866_of_letter(l.index);
}

static_assert(cp866_letter(0xA0) == LetterCase{0, false} && cp866_letter(0xEF) == LetterCase{31, false});
static_assert(unicode_letter(0x401) == LetterCase{kFoldedYo, true} && unicode_letter(0x450).index < 0);
static_assert(capital_of(0xA0) == 0x80 && capital_of(0xEF) == 0x9F && capital_of(0xF1) == 0x85 && capital_of('A') == -1);
static_assert(cp866_of_letter(16, false) == 0xE0 && unicode_of_letter(31, false) == U'я');

}  // namespace morvane
