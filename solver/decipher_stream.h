// The second pass: deciphers (or enciphers) a text as it streams through, letter by letter,
// under any cipher of the family (base/periodic.h), an autokey's key stream running on
// across the whole text, keeping every other character where it stands and each letter's
// case, in the encoding asked for: a
// byte that is no letter is kept as it is when the two encodings are one or it is ASCII,
// and is written as the same character otherwise; a character the output encoding lacks
// becomes '?', a malformed UTF-8 sequence '?' (or U+FFFD in UTF-8 output when `clean`).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/alphabet.h"
#include "base/letters.h"
#include "base/periodic.h"
#include "solver/encoding.h"
#include "solver/scan.h"
#include "solver/text_letters.h"

namespace morvane::solver {

// Which way a stream turns its letters.
enum class Direction { decipher, encipher };

class DecipherStream {
 public:
  // `alphabet` maps a position to its cipher letter index; key letter k shifts by k.
  // `clean`: in UTF-8 output, a malformed UTF-8 sequence of the input becomes U+FFFD
  // instead of passing through as it came (for text that must be valid UTF-8).
  DecipherStream(Encoding in, Encoding out, const std::vector<int>& key,
                 const std::array<std::uint8_t, kLetters>& alphabet, bool clean = false,
                 const TextLetters& letters = russian_letters());

  // Any cipher of the family: `rule` with the alphabets of `tableau` (of the n letters of
  // `letters`) and the key's shifts, one a key letter (the primer of an autokey).
  DecipherStream(Encoding in, Encoding out, const CipherRule& rule, const Tableau& tableau, const std::vector<int>& key,
                 Direction direction, bool clean = false, const TextLetters& letters = russian_letters());

  // Deciphers the next bytes of the text, appending the result to `out`.
  void feed(const unsigned char* p, std::size_t n, std::string& out);
  // Ends the text (a UTF-8 sequence left open is written out as it came).
  void finish(std::string& out);

  std::uint64_t letters() const { return letters_; }
  const Counts& plain_counts() const { return plain_counts_; }

 private:
  int plain(int cipher_index);
  int turned(int index);
  void character(const unsigned char* bytes, int n, long c, std::string& out);
  Encoding in_, out_;
  bool clean_;
  const TextLetters* text_letters_;
  std::vector<int> key_;
  Alphabet32 alphabet_;
  const CipherRule* rule_ = nullptr;  // none: the mixed alphabet's rule of the first constructor
  Tableau tableau_{};
  Direction direction_ = Direction::decipher;
  std::vector<int> recent_;  // an autokey's last key-length plain letters, by letter number mod key length
  std::uint64_t letters_ = 0;
  Counts plain_counts_{};
  Utf8Splitter splitter_;
};

}  // namespace morvane::solver
