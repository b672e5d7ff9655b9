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
  const AlphabetCheck c = check_alphabet_bytes(alph.data(), bytes);
  AlphabetFaults f;
  f.bytes = bytes;
  f.non_letters = c.non_letters;
  // A letter is named once, where it comes the second time.
  for (std::size_t i = 0; i < c.repeats.size(); ++i) {
    bool named = false;
    for (std::size_t j = 0; j < i; ++j) named = named || c.first_of[j] == c.first_of[i];
    if (!named) f.doubled.push_back(alph[static_cast<std::size_t>(c.repeats[i])]);
  }
  return f;
}

int alph_index(const Alphabet& alph, std::uint8_t b) { return Alphabet32(alph).position(b); }

std::array<int, 256> alph_positions(const Alphabet& alph) {
  const Alphabet32 mixed(alph);
  std::array<int, 256> pos{};
  for (int b = 0; b < 256; ++b) pos[static_cast<std::size_t>(b)] = mixed.position(b);
  return pos;
}

int save_alphabet(TextWriter& w, const std::string& name, const Alphabet& alph) {
  if (!text_open_write(w, name, Links::replace)) return errno;
  text_put_raw(w, alph.data(), alph.size());
  return 0;
}

}  // namespace morvane
