// The source reader and the letter count.
#include "text/source.h"

namespace morvane {

std::int64_t count_letters(TextReader& r) {
  std::int64_t n = 0;
  while (r.pos < r.len || text_fill(r)) {
    for (std::size_t i = r.pos; i < r.len; ++i) n += is_letter(r.buf[i]);
    r.pos = r.len;
  }
  return n;
}

int next_letter(TextReader& r) {
  for (;;) {
    const int b = text_get(r);
    if (b == kTextEnd) return kEndMark;
    if (is_letter(b)) return b;
  }
}

}  // namespace morvane
