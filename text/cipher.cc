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
  const auto& alph = g.cipher_alph;
  std::vector<unsigned char> out;
  std::size_t j = 0;
  for_each_letter([&](unsigned char b) {
    out.push_back(alph[static_cast<std::size_t>((b - 0x80 + k[j]) % kLetters)]);
    if (++j == k.size()) j = 0;
    if (out.size() >= kTextBuffer) {
      text_put_raw(g.result, out.data(), out.size());
      out.clear();
    }
  });
  text_put_raw(g.result, out.data(), out.size());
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
