// The alphabet file and position lookup.
#include "text/alphabet.h"

#include <cerrno>

namespace morvane {

Alphabet read_alphabet(TextReader& r) {
  Alphabet alph;
  for (auto& b : alph) {
    const int c = text_get(r);
    b = c == kTextEnd ? kNoByte : static_cast<std::uint8_t>(c);
  }
  return alph;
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

AlphabetSave save_alphabet(const std::string& name, const Alphabet& alph) {
  TextWriter file;
  if (!text_open_write(file, name)) return {errno, false};
  text_put_raw(file, alph.data(), alph.size());
  text_close(file);
  return {file.error, true};
}

}  // namespace morvane
