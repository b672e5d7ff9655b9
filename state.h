// The global state record: every stage reads what earlier stages left here and
// leaves its own result here. reset_state() puts every field back to its start value.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/textfile.h"

namespace morvane {

inline constexpr int kLetters = 32;     // capital letters А..Я, bytes 0x80..0x9F
inline constexpr int kMaxKeyLen = 16;   // key columns that the analysis tables hold

using Tally = std::array<std::int64_t, kLetters>;  // letter counts of one column

struct State {
  // Console (tests point these at memory streams)
  std::FILE* in = stdin;    // answers
  std::FILE* out = stdout;  // the dialogue
  std::FILE* err = stderr;  // error reports
  bool out_utf8 = false;    // g.out takes UTF-8 instead of code page 866
  bool err_utf8 = false;    // g.err takes UTF-8 instead of code page 866
  bool out_tty = false;     // g.out is a terminal (screen clearing by escape codes)

  // Files
  TextReader source;  // source_file, open for the whole run
  TextWriter result;  // writeto_file
  TextReader dict;    // the dictionary of mode d

  // Cipher
  std::array<std::uint8_t, kLetters> cipher_alph{};  // mixed alphabet by position
  std::vector<std::uint8_t> key_buf;                 // key word, key_len letter bytes
  int key_len = 0;                                    // letters of the key word
  std::int64_t letter_total = 0;                      // letters of the source

  // Tallies
  std::vector<Tally> col_tally;  // letter counts of each key column
};

extern State g;

void reset_state();

}  // namespace morvane
