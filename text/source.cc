// The source reader and the letter count.
#include "text/source.h"

namespace morvane {

bool utf8_with_cyrillic(const unsigned char* p, std::size_t n) {
  bool cyrillic = false;
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = p[i];
    const std::size_t len = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (len == 0) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if (i + k == n) return cyrillic;  // cut off at the end of the block
      if ((p[i + k] & 0xC0) != 0x80) return false;
    }
    cyrillic = cyrillic || ((b == 0xD0 || b == 0xD1) && len == 2);  // U+0400..U+047F
    i += len;
  }
  return cyrillic;
}

std::int64_t count_letters(TextReader& r, bool* utf8) {
  std::int64_t n = 0;
  bool first = true;
  while (r.pos < r.len || text_fill(r)) {
    if (first && utf8) *utf8 = utf8_with_cyrillic(r.buf.data() + r.pos, r.len - r.pos);
    first = false;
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
