// The global state record: every stage procedure of the dialogue reads what earlier
// stages left here and leaves its own result here. reset_state() puts every field back to
// its start value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/findalpha.h"
#include "analysis/shift_table.h"
#include "analysis/tallies.h"
#include "base/letters.h"
#include "platform/textfile.h"
#include "text/alphabet.h"

namespace morvane {

struct State {
  // Files. What a run writes is put in place only when the run ends well.
  TextReader source;        // source_file, open for the whole run
  TextWriter result;        // writeto_file
  TextReader dict;          // the dictionary of mode d
  TextWriter saved_alphabet;  // alph_our.txt, once findalpha has found an alphabet
  FileId result_file;       // the file that the result replaces, if there is one
  std::string result_place; // where the result goes (writeto_file at the end of its links)
  FileId alphabet_file;     // the alph_our.txt that mode d may replace, if there is one
  int late_status = 0;      // a failure that ends with this status a run that went on

  // Cipher
  Alphabet cipher_alph{};             // mixed alphabet by position
  std::vector<std::uint8_t> key_buf;  // key word, key_len letter bytes
  int key_len = 0;                    // letters of the key word
  std::int64_t letter_total = 0;      // letters of the source

  // Tallies and likelihoods
  std::vector<Tally> col_tally;   // letter counts of each key column
  LikelihoodTable likelihoods;    // every likelihood the stages need, once per run

  // Shift table and key search
  ShiftTable shift_table{};       // [i][j][shift], i < j

  // Alphabet recovery
  PkTable pk_table{};               // [position][cipher letter]
};

extern State g;

void reset_state();

}  // namespace morvane
