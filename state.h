// The global state record: every stage procedure of the dialogue reads what earlier
// stages left here and leaves its own result here. reset_state() puts every field back to
// its start value. The fields marked "(reference forms)" serve only the plain forms of the
// computations that tests check the program's fast forms against.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/findalpha.h"
#include "analysis/shift_table.h"
#include "analysis/tallies.h"
#include "base/letters.h"
#include "kernel/scaled_sum.h"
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

  // Key length
  Tally ic_counts{};  // letter counts of the one column count_column examined (reference forms)

  // Tallies and likelihoods
  std::vector<Tally> col_tally;   // letter counts of each key column
  LikelihoodTable likelihoods;    // every likelihood the stages need, once per run
  NormalisingCache posterior_a;   // letter_posterior_a's sum, for (column, cipher letter) (reference forms)
  NormalisingCache posterior_b;   // letter_posterior_b's sum, likewise (reference forms)

  // Shift table and key search
  ShiftTable shift_table{};       // [i][j][shift], i < j
  NormalisingCache shift_cache;   // shift_prob's sum, for (first column, second column) (reference forms)
  std::array<double, kLetters> shift_weights{};  // the 32 weights of that pair (reference forms)
  int dict_look = 0;              // byte read ahead from the dictionary, 0: none yet (reference forms)

  // Alphabet recovery
  PkTable pk_table{};               // [position][cipher letter]
  NormalisingCache position_cache;  // position_prob's sum, for the cipher letter (reference forms)
};

extern State g;

void reset_state();

}  // namespace morvane
