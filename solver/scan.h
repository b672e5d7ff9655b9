// The first pass over the ciphertext: counts its letters and keeps the first of them as
// the sample the search works on, under both encodings at once, and tells which encoding
// the text is in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/letters.h"
#include "solver/encoding.h"

namespace morvane::solver {

using Counts = std::array<std::uint64_t, kLetters>;

// The letters of a text read in one encoding.
struct LetterScan {
  std::uint64_t letters = 0;          // letters in the whole text
  std::vector<std::uint8_t> sample;   // the first of them, up to the sample size
  Counts counts{};                    // how often each letter occurs in the whole text
};

class Scanner {
 public:
  explicit Scanner(std::size_t sample_size) : sample_size_(sample_size) {}

  // Reads the next bytes of the text.
  void feed(const unsigned char* p, std::size_t n);
  // Ends the text.
  void finish();

  // UTF-8 when the text is well-formed UTF-8 holding Cyrillic, else code page 866.
  Encoding detected() const;
  const LetterScan& letters(Encoding e) const { return e == Encoding::utf8 ? utf8_ : cp866_; }
  std::uint64_t bytes() const { return bytes_; }

 private:
  void add(LetterScan& s, int index) const;
  std::size_t sample_size_;
  LetterScan cp866_, utf8_;
  Utf8Splitter splitter_;
  bool cyrillic_ = false;
  std::uint64_t bytes_ = 0;
};

}  // namespace morvane::solver
