// The source reader and the letter count.
#include "text/source.h"

#include "driver/report.h"

namespace morvane {

void check_source() {
  if (g.source.error != 0) fail("\nSource file read error!", g.source.error, kStatusIo);
}

void count_letters(TextReader& r) {
  std::int64_t n = 0;
  while (r.pos < r.len || text_fill(r)) {
    for (std::size_t i = r.pos; i < r.len; ++i) n += is_letter(r.buf[i]);
    r.pos = r.len;
  }
  g.letter_total += n;
  if (&r == &g.source) check_source();
}

void rewind_source() { text_rewind(g.source); }

int next_symbol() {
  for (;;) {
    const int b = text_get(g.source);
    if (b == kTextEnd) {
      check_source();
      return kEndMark;
    }
    if (is_letter(b)) return b;
  }
}

}  // namespace morvane
