// The alphabet file and position lookup.
#include "text/alphabet.h"

#include "platform/console.h"

namespace morvane {

void read_alph(TextReader& r) {
  for (auto& b : g.cipher_alph) {
    const int c = text_get(r);
    b = c == kTextEnd ? kNoByte : static_cast<std::uint8_t>(c);
  }
  for (const auto b : g.cipher_alph) say("%c ", b);
  text_close(r);
}

int alph_index(std::uint8_t b) {
  for (int i = 0; i < kLetters; ++i)
    if (g.cipher_alph[static_cast<std::size_t>(i)] == b) return i;
  return -1;
}

std::array<int, 256> alph_positions() {
  std::array<int, 256> pos{};
  for (int b = 0; b < 256; ++b) pos[static_cast<std::size_t>(b)] = alph_index(static_cast<std::uint8_t>(b));
  return pos;
}

}  // namespace morvane
