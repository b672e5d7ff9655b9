// The first pass over the ciphertext: counts its letters and keeps the first of them as
// the sample the search works on, under all four encodings at once, and tells which
// encoding the text is in from what survives encipherment: which bytes are letters at all
// and where capitals stand.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/letters.h"
#include "base/periodic.h"
#include "solver/encoding.h"
#include "solver/text_letters.h"

namespace morvane::solver {

// Counts of each letter index of the alphabet read (up to kMaxAlphabet letters).
using Counts = std::array<std::uint64_t, kMaxAlphabet>;

// The letters of a text read in one encoding.
struct LetterScan {
  std::uint64_t letters = 0;          // letters in the whole text
  std::vector<std::uint8_t> sample;   // the first of them, up to the sample size
  // Where the sample's words break: breaks[i] is true when characters other than letters
  // (blanks, line ends, punctuation, digits, bytes of no letter) stand between sample
  // letters i - 1 and i; false for letter 0. One entry a letter of `sample`.
  std::vector<bool> breaks;
  Counts counts{};                    // how often each letter occurs in the whole text
};

// How well a single-byte encoding reads a text: bytes above 0x7F that are no letter in
// it, capitals right after a small letter (rare in Russian in either case), capitals.
struct ReadingFit {
  std::uint64_t foreign = 0;
  std::uint64_t case_breaks = 0;
  std::uint64_t capitals = 0;
  bool after_small = false;  // the byte before was a small letter
  std::uint64_t penalty() const { return foreign + case_breaks; }
};

class Scanner {
 public:
  // Reads the letters of `letters` (the 32 Russian ones unless given).
  explicit Scanner(std::size_t sample_size, const TextLetters& letters = russian_letters())
      : sample_size_(sample_size), letters_(&letters) {}
  // Reads the letters of `letters` from now on (before the first byte is fed).
  void set_letters(const TextLetters& letters) { letters_ = &letters; }
  const TextLetters& text_letters() const { return *letters_; }

  // Reads the next bytes of the text.
  void feed(const unsigned char* p, std::size_t n);
  // Ends the text.
  void finish();

  // UTF-8 for an alphabet that is not Cyrillic (read in UTF-8 only). Else UTF-8 when the text holds Cyrillic in UTF-8 and fewer malformed sequences than any
  // single-byte encoding has foreign bytes and case breaks. Else the single-byte encoding
  // with the fewest of those; Windows-1251 and KOI8-R, whose
  // capitals and small letters trade places, tie on a text in one case, which is read in
  // the one whose letter counts fit Russian clearly better, else as capitals.
  Encoding detected() const;
  const LetterScan& letters(Encoding e) const { return scans_[slot(e)]; }
  const ReadingFit& fit(Encoding e) const { return fits_[slot(e)]; }
  std::uint64_t bytes() const { return bytes_; }
  // Malformed UTF-8 sequences in the text.
  std::uint64_t malformed() const { return malformed_; }

 private:
  static std::size_t slot(Encoding e) { return static_cast<std::size_t>(e); }
  // A letter of the reading in slot `at`, and a character of it that is no letter.
  void add(std::size_t at, int index);
  void skip(std::size_t at) { gaps_[at] = scans_[at].letters > 0; }
  std::size_t sample_size_;
  const TextLetters* letters_;
  std::array<LetterScan, 4> scans_;
  std::array<ReadingFit, 4> fits_;
  std::array<bool, 4> gaps_{};  // per reading: a character that is no letter since its last letter
  Utf8Splitter splitter_;
  bool cyrillic_ = false;
  std::uint64_t malformed_ = 0;  // malformed UTF-8 sequences
  std::uint64_t bytes_ = 0;
};

// The mean log frequency in Russian of the letters counted (indices of `letters`; those
// that are no Russian letter left out, Ё counted as Е): near -3.1 for Russian text read
// right, lower for letters in a wrong order.
double russian_fit(const Counts& counts, const TextLetters& letters = russian_letters());

}  // namespace morvane::solver
