// The two encodings of the texts (code page 866 and UTF-8): their names, how a letter is
// written in either case, and how other characters cross between them. Which characters
// are letters is told by base/letter_code.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/letter_code.h"
#include "platform/cp866.h"

namespace morvane::solver {

enum class Encoding { cp866, utf8 };

// The encoding named on the command line (cp866, 866, ibm866, utf8, utf-8; any case).
std::optional<Encoding> parse_encoding(std::string_view name);

// The name shown in messages and in the JSON summary: "cp866" or "utf8".
const char* encoding_name(Encoding e);

// Appends letter `index` in the given case and encoding.
void put_letter(std::string& out, int index, bool upper, Encoding e);

// Letter indices as text in upper case.
std::string letters_text(const std::uint8_t* indices, std::size_t n, Encoding e);

// Converts text in code page 866 to `e` (a copy for cp866).
std::string from_cp866(std::string_view s, Encoding e);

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
