// Enciphering and deciphering passes over the source.
#include "text/cipher.h"

#include <vector>

#include "platform/console.h"
#include "platform/cp866.h"
#include "text/alphabet.h"
#include "text/source.h"

namespace morvane {

namespace {

// Letter index of each key letter (the key bytes are letters, checked where they came in).
std::vector<int> key_shifts() {
  std::vector<int> k(g.key_buf.begin(), g.key_buf.end());
  for (int& v : k) v -= 0x80;
  return k;
}

}  // namespace

void encode() {
  const std::vector<int> k = key_shifts();
  const std::array<std::uint8_t, kLetters> alph = g.cipher_alph;
  std::vector<unsigned char> out(kTextBuffer);
  unsigned char* const o = out.data();
  const int* const shift = k.data();
  const std::size_t key_len = k.size();
  std::size_t j = 0, n = 0;
  for_each_letter([&](unsigned char b) {
    o[n] = alph[static_cast<unsigned>(b + shift[j]) & (kLetters - 1)];  // b - 0x80 + k, mod 32
    if (++j == key_len) j = 0;
    if (++n == kTextBuffer) {
      text_put_raw(g.result, o, n);
      n = 0;
    }
  });
  text_put_raw(g.result, o, n);
  say_text("\nКодирование завершено."_cp);
}

void decode() {
  const std::vector<int> k = key_shifts();
  const std::array<int, 256> pos = alph_positions();
  std::size_t j = 0;
  int in_line = 0;
  for_each_letter([&](unsigned char b) {
    const int q = pos[b];
    text_put(g.result, static_cast<unsigned char>(q < 0 ? '_' : 0x80 + (q - k[j] + kLetters) % kLetters));
    if (++in_line == kLineLetters) {
      text_put(g.result, '\n');
      in_line = 0;
    }
    if (++j == k.size()) j = 0;
  });
  say_text("\n\nДекодирование завершено."_cp);
}

}  // namespace morvane
