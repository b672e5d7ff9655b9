// The first pass: letters under both encodings, and the encoding detected.
#include "solver/scan.h"

namespace morvane::solver {

void Scanner::add(LetterScan& s, int index) const {
  ++s.letters;
  ++s.counts[static_cast<std::size_t>(index)];
  if (s.sample.size() < sample_size_) s.sample.push_back(static_cast<std::uint8_t>(index));
}

void Scanner::feed(const unsigned char* p, std::size_t n) {
  bytes_ += n;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char b = p[i];
    const LetterCase l = cp866_letter(b);
    if (l.index >= 0) add(cp866_, l.index);
    splitter_.feed(b, [this](const unsigned char*, int, long c) {
      if (c >= 0x400 && c <= 0x4FF) cyrillic_ = true;
      const LetterCase u = unicode_letter(c);
      if (u.index >= 0) add(utf8_, u.index);
    });
  }
}

void Scanner::finish() {
  splitter_.finish([](const unsigned char*, int, long) {});
}

Encoding Scanner::detected() const {
  return splitter_.valid() && cyrillic_ ? Encoding::utf8 : Encoding::cp866;
}

}  // namespace morvane::solver
