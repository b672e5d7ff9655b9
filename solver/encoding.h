// The four encodings of Russian text (code page 866, UTF-8, Windows-1251, KOI8-R): their
// names, the letters and characters of each byte of the single-byte ones, how a letter is
// written in each, and how other characters cross between them. Which characters are
// letters is told by base/letter_code.h.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/letter_code.h"
#include "platform/cp866.h"

namespace morvane::solver {

enum class Encoding { cp866, utf8, cp1251, koi8r };

inline constexpr std::array<Encoding, 4> kEncodings = {Encoding::utf8, Encoding::cp1251, Encoding::koi8r,
                                                       Encoding::cp866};

// The encoding named on the command line: utf8, utf-8; cp1251, windows-1251, 1251;
// koi8-r, koi8r; cp866, 866, ibm866; any case.
std::optional<Encoding> parse_encoding(std::string_view name);

// The encoding of an iconv character set name (as the locale gives it), if one of the four.
std::optional<Encoding> encoding_of_charset(std::string_view charset);

// The name shown in messages, in the JSON and in the summary: "utf-8", "cp1251",
// "koi8-r" or "cp866".
const char* encoding_name(Encoding e);

// The character set name iconv knows the encoding by.
const char* iconv_name(Encoding e);

// The bytes of a single-byte encoding read as characters, built through iconv once.
struct ByteTable {
  std::array<long, 256> code{};         // the code point of each byte; -1 for none
  std::array<LetterCase, 256> letter{}; // the letter of each byte
  std::map<long, int> back;             // code point -> byte
  // The byte of code point c, or -1 when the encoding lacks it.
  int byte_of(long c) const {
    const auto it = back.find(c);
    return it == back.end() ? -1 : it->second;
  }
};

// The table of a single-byte encoding (cp866, cp1251, koi8r; cp866's for utf8).
const ByteTable& byte_table(Encoding e);

// Appends letter `index` in the given case and encoding.
void put_letter(std::string& out, int index, bool upper, Encoding e);

// Appends code point c (-1: a malformed sequence) in encoding e: U+FFFD in UTF-8 for a
// malformed one, '?' in a single-byte encoding for a character it lacks.
void put_character(std::string& out, long c, Encoding e);

// Letter indices as text in upper case.
std::string letters_text(const std::uint8_t* indices, std::size_t n, Encoding e);

// Splits UTF-8 into characters as they stream in, byte by byte, the way utf8_next reads
// a whole string: a malformed sequence becomes one character of value -1 and reading
// goes on at the byte that broke it. emit(bytes, count, code point) is called once for
// every character, in order.
class Utf8Splitter {
 public:
  template <class Emit>
  void feed(unsigned char b, Emit&& emit);
  // Ends the stream: a sequence left unfinished comes out as malformed.
  template <class Emit>
  void finish(Emit&& emit);
  // True while no malformed sequence has come out.
  bool valid() const { return valid_; }

 private:
  unsigned char seq_[4]{};
  int have_ = 0;   // bytes of the open sequence
  int total_ = 0;  // bytes it takes
  bool valid_ = true;
  template <class Emit>
  void start(unsigned char b, Emit& emit);
  template <class Emit>
  void complete(Emit& emit);
};

template <class Emit>
void Utf8Splitter::start(unsigned char b, Emit& emit) {
  if (b < 0x80) {
    emit(&b, 1, static_cast<long>(b));
    return;
  }
  const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0 || b > 0xF4) {
    valid_ = false;
    emit(&b, 1, -1L);
    return;
  }
  seq_[0] = b;
  have_ = 1;
  total_ = extra + 1;
}

template <class Emit>
void Utf8Splitter::complete(Emit& emit) {
  const int extra = total_ - 1;
  long c = seq_[0] & (0x3F >> extra);
  for (int k = 1; k < total_; ++k) c = (c << 6) | (seq_[k] & 0x3F);
  constexpr long min_for_len[] = {0, 0x80, 0x800, 0x10000};
  if (c < min_for_len[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    valid_ = false;
    c = -1;
  }
  have_ = 0;
  emit(seq_, total_, c);
}

template <class Emit>
void Utf8Splitter::feed(unsigned char b, Emit&& emit) {
  if (have_ > 0) {
    if ((b & 0xC0) == 0x80) {
      seq_[have_++] = b;
      if (have_ == total_) complete(emit);
      return;
    }
    valid_ = false;
    const int n = have_;
    have_ = 0;
    emit(seq_, n, -1L);
  }
  start(b, emit);
}

template <class Emit>
void Utf8Splitter::finish(Emit&& emit) {
  if (have_ == 0) return;
  valid_ = false;
  const int n = have_;
  have_ = 0;
  emit(seq_, n, -1L);
}

}  // namespace morvane::solver
