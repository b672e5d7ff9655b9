// The key: its letters as indices 0..31, one a column, read once from a key word given in
// UTF-8 or in code page 866.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/letter_code.h"
#include "platform/cp866.h"

namespace morvane {

using Key = std::vector<int>;  // key letter indices 0..31, column 0 first

// The letters of a key word, either case, Ё as Е. A word that is well-formed UTF-8 is
// read as UTF-8 when every one of its characters is a letter; otherwise (code page 866
// bytes that happen to form UTF-8 too, as ёжик does) every byte is read as code page 866.
// Nothing when the word is empty or holds anything but letters.
inline std::optional<Key> parse_key_word(std::string_view word) {
  if (word.empty()) return std::nullopt;
  if (is_utf8(word)) {
    Key key;
    for (std::size_t i = 0; i < word.size();) {
      const LetterCase l = unicode_letter(utf8_next(word, i));
      if (l.index < 0) {
        key.clear();
        break;
      }
      key.push_back(l.index);
    }
    if (!key.empty()) return key;
  }
  Key key;
  for (const char ch : word) {
    const LetterCase l = cp866_letter(static_cast<unsigned char>(ch));
    if (l.index < 0) return std::nullopt;
    key.push_back(l.index);
  }
  return key;
}

}  // namespace morvane
