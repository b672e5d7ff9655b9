#include "prose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace morvane::ngram::test {

const Model& shipped_model() {
  static const Model m = [] {
    Model model;
    const ModelLoad r = load_model(MORVANE_MODEL_FILE, model);
    EXPECT_EQ(r.status, ModelStatus::ok) << r.message;
    return model;
  }();
  return m;
}

const Model& shipped_word_model() {
  static const Model m = [] {
    Model model;
    const ModelLoad r = load_model(MORVANE_DATA_SOURCE_DIR "/russian-words.model", model);
    EXPECT_EQ(r.status, ModelStatus::ok) << r.message;
    EXPECT_TRUE(model.word_breaks());
    return model;
  }();
  return m;
}

std::vector<bool> prose_breaks() {
  // Every letter of the passage is two bytes of UTF-8 (D0 or D1, then one more); a
  // character of one byte (a blank, a sign) between two letters is a break.
  std::vector<bool> out;
  bool gap = false;
  for (std::size_t i = 0; i < kProse.size(); ++i) {
    const auto b = static_cast<unsigned char>(kProse[i]);
    if (b == 0xD0 || b == 0xD1) {
      out.push_back(gap && !out.empty());
      gap = false;
      ++i;
    } else {
      gap = true;
    }
  }
  return out;
}

std::vector<std::uint8_t> prose_letters() {
  std::vector<std::uint8_t> out;
  // Two-byte UTF-8: А..П are D0 90..D0 9F, Р..Я D0 A0..D0 AF, а..п D0 B0..D0 BF,
  // р..я D1 80..D1 8F, Ё D0 81, ё D1 91.
  for (std::size_t i = 0; i + 1 < kProse.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(kProse[i]), b1 = static_cast<unsigned char>(kProse[i + 1]);
    int letter = -1;
    if (b0 == 0xD0 && b1 >= 0x90 && b1 <= 0xBF) letter = (b1 - 0x90) % 32;
    if (b0 == 0xD1 && b1 >= 0x80 && b1 <= 0x8F) letter = b1 - 0x80 + 16;
    if ((b0 == 0xD0 && b1 == 0x81) || (b0 == 0xD1 && b1 == 0x91)) letter = 5;
    if (letter >= 0) {
      out.push_back(static_cast<std::uint8_t>(letter));
      ++i;
    }
  }
  return out;
}

std::vector<int> Enciphered::turned_key() const {
  std::vector<int> out = key;
  for (int& k : out) k = (k - key[0] + kLetters) % kLetters;
  return out;
}

Positions Enciphered::turned_positions() const {
  Positions pos{};
  for (int q = 0; q < kLetters; ++q) pos[alphabet[q]] = (q - key[0] + kLetters) % kLetters;
  return pos;
}

Enciphered enciphered_prose(std::size_t letters, int key_len, unsigned seed) {
  Enciphered e;
  e.plain = prose_letters();
  e.plain.resize(std::min(e.plain.size(), letters));
  std::mt19937 gen(seed);
  std::iota(e.alphabet.begin(), e.alphabet.begin() + kLetters, std::uint8_t{0});
  std::shuffle(e.alphabet.begin(), e.alphabet.begin() + kLetters, gen);
  std::uniform_int_distribution<int> letter(0, kLetters - 1);
  for (int j = 0; j < key_len; ++j) e.key.push_back(letter(gen));
  e.cipher = encipher(e.plain, e.key, e.alphabet);
  return e;
}

}  // namespace morvane::ngram::test
