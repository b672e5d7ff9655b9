// Enciphering and deciphering passes over a source.
#include "text/cipher.h"

#include "text/source.h"

namespace morvane {

namespace {

// Letter index of each key letter (the key bytes are letters, checked where they came in).
std::vector<int> key_shifts(const std::vector<std::uint8_t>& key) {
  std::vector<int> k(key.begin(), key.end());
  for (int& v : k) v = letter_index(v);
  return k;
}

}  // namespace

void encipher(TextReader& src, TextWriter& out, const std::vector<std::uint8_t>& key, const Alphabet& alph) {
  const std::vector<int> k = key_shifts(key);
  std::vector<unsigned char> block(kTextBuffer);
  unsigned char* const o = block.data();
  const int* const shift = k.data();
  const std::size_t key_len = k.size();
  std::size_t j = 0, n = 0;
  for_each_letter(src, [&](unsigned char b) {
    o[n] = alph[static_cast<unsigned>(b + shift[j]) & (kLetters - 1)];  // b - 0x80 + k, mod 32
    if (++j == key_len) j = 0;
    if (++n == kTextBuffer) {
      text_put_raw(out, o, n);
      n = 0;
    }
  });
  text_put_raw(out, o, n);
}

void decipher(TextReader& src, TextWriter& out, const std::vector<std::uint8_t>& key, const Alphabet& alph) {
  const std::vector<int> k = key_shifts(key);
  const std::array<int, 256> pos = alph_positions(alph);
  std::size_t j = 0;
  int in_line = 0;
  for_each_letter(src, [&](unsigned char b) {
    const int q = pos[b];
    text_put(out, static_cast<unsigned char>(q < 0 ? '_' : kFirstLetter + (q - k[j] + kLetters) % kLetters));
    if (++in_line == kLineLetters) {
      text_put(out, '\n');
      in_line = 0;
    }
    if (++j == k.size()) j = 0;
  });
}

}  // namespace morvane
