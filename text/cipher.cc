// Enciphering and deciphering passes over a source.
#include "text/cipher.h"

#include "base/cipher.h"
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
  const Alphabet32 mixed(alph);
  std::vector<unsigned char> block(kTextBuffer);
  unsigned char* const o = block.data();
  const int* const shift = k.data();
  const std::size_t key_len = k.size();
  std::size_t j = 0, n = 0;
  for_each_letter(src, [&](unsigned char b) {
    o[n] = encipher_letter(mixed, letter_index(b), shift[j]);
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
  const Alphabet32 mixed(alph);
  std::size_t j = 0;
  int in_line = 0;
  for_each_letter(src, [&](unsigned char b) {
    const int p = decipher_letter(mixed, b, k[j]);
    text_put(out, p < 0 ? '_' : letter_byte(p));
    if (++in_line == kLineLetters) {
      text_put(out, '\n');
      in_line = 0;
    }
    if (++j == k.size()) j = 0;
  });
}

}  // namespace morvane
