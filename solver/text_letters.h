// The letters of the alphabet a text is read in (the model's: Russian of 32 letters by
// default, Russian of 33, English, or any other): which characters and bytes of the four
// encodings are which letter in which case, how a letter is written back, and key words
// read as letters of that alphabet.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/letter_code.h"
#include "ngram/model.h"
#include "solver/encoding.h"

namespace morvane::solver {

class TextLetters {
 public:
  // The alphabet of these capitals, in straight order (letters of ngram::parse_letters).
  explicit TextLetters(const std::u32string& capitals);

  // Letters in the alphabet (n).
  int size() const { return static_cast<int>(capitals_.size()); }
  const std::u32string& capitals() const { return capitals_; }
  // True for the 32 letters А..Я (Ё read as Е).
  bool russian32() const { return russian32_; }
  // True when every letter is Cyrillic: the text may then be in any of the four
  // encodings; any other alphabet is read in UTF-8 only.
  bool cyrillic() const { return cyrillic_; }

  // The letter and case of code point c (the letter as the model's LetterMap reads it);
  // index -1 for a character that is no letter.
  LetterCase of(long c) const;
  // The letter and case of each byte of a single-byte encoding (cp866's for utf8).
  const std::array<LetterCase, 256>& byte_letters(Encoding e) const;
  // Appends letter `index` in the given case and encoding ('?' where it lacks the letter).
  void put(std::string& out, int index, bool upper, Encoding e) const;
  // The capital of letter `index` in UTF-8.
  std::string utf8(int index) const;
  // Letter indices as capitals in encoding e.
  std::string text(const std::vector<int>& indices, Encoding e) const;

  // The letters of a key word, either case: in UTF-8 when it is well-formed UTF-8 and
  // every character is a letter, else (a Cyrillic alphabet) as code page 866 bytes.
  // Nothing when it is empty or holds anything but letters.
  std::optional<std::vector<int>> word(std::string_view text) const;

  // The letters as messages name them: "А..Я, either case, Ё as Е" for the 32 Russian
  // ones, else the letters themselves (UTF-8), either case.
  std::string note() const;

 private:
  std::u32string capitals_, smalls_;
  bool russian32_ = false, cyrillic_ = false;
  ngram::LetterMap map_;                          // the model's mapping of characters to letters
  std::vector<LetterCase> low_;                   // code points below kLowCodes
  std::array<std::array<LetterCase, 256>, 3> bytes_{};    // cp866, cp1251, koi8r
  std::array<std::vector<int>, 3> letter_bytes_;  // per encoding: byte of (index, case), -1 none
  LetterCase look_up(long c) const;
};

// The 32 Russian letters А..Я, Ё read as Е: the alphabet when no model names another.
const TextLetters& russian_letters();

}  // namespace morvane::solver
