// The source reader: every pass over a text starts at its first byte and sees only its
// letters, the 32 capitals А..Я of code page 866. A failed read stays in the reader's
// `error` for the caller to look at.
#pragma once

#include <cstdint>

#include "base/letters.h"
#include "platform/textfile.h"

namespace morvane {

inline constexpr int kEndMark = -1;  // next_letter past the last letter

// The number of letters of r from its current position to its end. With `utf8`, tells
// whether the first block read is UTF-8 text holding Cyrillic letters, which this
// program would read as scattered code page 866 bytes.
std::int64_t count_letters(TextReader& r, bool* utf8 = nullptr);

// True when the bytes are well-formed UTF-8 (a sequence cut off at their end allowed)
// and hold a Cyrillic letter.
bool utf8_with_cyrillic(const unsigned char* p, std::size_t n);

// The next letter of r, or kEndMark at its end.
int next_letter(TextReader& r);

// A whole pass: rewinds r and calls f(letter_byte) for each letter in order.
// Each block's letters are gathered first without a branch on every byte, since in text
// the letters and the blanks between them alternate too irregularly to predict.
template <class F>
void for_each_letter(TextReader& r, F&& f) {
  text_rewind(r);
  unsigned char letters[kTextBuffer];
  while (r.pos < r.len || text_fill(r)) {
    const unsigned char* p = r.buf.data() + r.pos;
    const std::size_t len = r.len - r.pos;
    r.pos = r.len;
    std::size_t n = 0;
    for (std::size_t i = 0; i < len; ++i) {
      letters[n] = p[i];
      n += is_letter(p[i]);
    }
    for (std::size_t i = 0; i < n; ++i) f(letters[i]);
  }
}

}  // namespace morvane
