// The letter code and the source reader: every pass over the source starts at its first
// byte and sees only its letters, the 32 capitals А..Я of code page 866 (0x80..0x9F).
#pragma once

#include <cstdint>

#include "base/letters.h"
#include "state.h"

namespace morvane {

inline constexpr int kEndMark = -1;  // next_symbol past the last letter

// Adds the letters of r, from its current position to its end, to g.letter_total.
void count_letters(TextReader& r);

// Sets the source back to its first byte, to begin a pass.
void rewind_source();

// The next letter of the source, or kEndMark at its end.
int next_symbol();

// Ends the run with a report when a read of the source failed.
void check_source();

// A whole pass: rewinds the source and calls f(letter_byte) for each letter in order.
// Each block's letters are gathered first without a branch on every byte, since in text
// the letters and the blanks between them alternate too irregularly to predict.
template <class F>
void for_each_letter(F&& f) {
  rewind_source();
  TextReader& r = g.source;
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
  check_source();
}

}  // namespace morvane
