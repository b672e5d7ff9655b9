// The alphabet file, its saving, and position lookup.
#include "text/alphabet.h"

#include <cerrno>

namespace morvane {

Alphabet read_alphabet(TextReader& r, int* bytes) {
  Alphabet alph;
  int n = 0;
  for (auto& b : alph) {
    const int c = text_get(r);
    b = c == kTextEnd ? kNoByte : static_cast<std::uint8_t>(c);
    n += c != kTextEnd;
  }
  if (bytes) *bytes = n;
  return alph;
}

AlphabetFaults faults_of(const Alphabet& alph, int bytes) {
  AlphabetFaults f;
  f.bytes = bytes;
  std::array<int, kLetters> seen{};
  for (int a = 0; a < bytes && a < kLetters; ++a) {
    const int b = alph[static_cast<std::size_t>(a)];
    if (!is_letter(b)) {
      f.non_letters.push_back(a);
    } else if (++seen[static_cast<std::size_t>(letter_index(b))] == 2) {
      f.doubled.push_back(static_cast<std::uint8_t>(b));
    }
  }
  return f;
}

int alph_index(const Alphabet& alph, std::uint8_t b) {
  for (int i = 0; i < kLetters; ++i)
    if (alph[static_cast<std::size_t>(i)] == b) return i;
  return -1;
}

std::array<int, 256> alph_positions(const Alphabet& alph) {
  std::array<int, 256> pos{};
  for (int b = 0; b < 256; ++b) pos[static_cast<std::size_t>(b)] = alph_index(alph, static_cast<std::uint8_t>(b));
  return pos;
}

int save_alphabet(TextWriter& w, const std::string& name, const Alphabet& alph) {
  if (!text_open_write(w, name, Links::replace)) return errno;
  text_put_raw(w, alph.data(), alph.size());
  return 0;
}

}  // namespace morvane
