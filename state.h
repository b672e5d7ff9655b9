// The global state record: every stage reads what earlier stages left here and
// leaves its own result here. reset_state() puts every field back to its start value.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/letters.h"
#include "kernel/scaled_sum.h"
#include "platform/textfile.h"

namespace morvane {

// letter_likelihood of every (standard frequency, count) pair that the column tallies
// hold, with the logarithms used where the products fall below the extended range.
struct LikelihoodTable {
  bool ready = false;
  std::vector<std::int64_t> counts;  // distinct counts, ascending
  std::vector<Row> value;            // value[k][b]: likelihood of counts[k] at frequency b
  std::vector<Row> log_value;        // its logarithm, computed in closed form
  std::vector<Row> posterior;        // posterior[k][b]: letter_posterior for counts[k]
  std::vector<Row> log_posterior;    // its logarithm, computed in closed form
};

struct State {
  // Files
  TextReader source;  // source_file, open for the whole run
  TextWriter result;  // writeto_file
  TextReader dict;    // the dictionary of mode d

  // Cipher
  std::array<std::uint8_t, kLetters> cipher_alph{};  // mixed alphabet by position
  std::vector<std::uint8_t> key_buf;                 // key word, key_len letter bytes
  int key_len = 0;                                    // letters of the key word
  std::int64_t letter_total = 0;                      // letters of the source

  // Key length
  Tally ic_counts{};  // letter counts of the one column that count_column examined

  // Tallies and likelihoods
  std::vector<Tally> col_tally;      // letter counts of each key column
  NormalisingCache posterior_a;      // letter_posterior_a's sum, for (column, cipher letter)
  NormalisingCache posterior_b;      // letter_posterior_b's sum, for (column, cipher letter)
  LikelihoodTable likelihoods;       // every likelihood the stages need, once per run

  // Shift table and key search
  NormalisingCache shift_cache;      // shift_prob's sum, for (first column, second column)
  std::array<double, kLetters> shift_weights{};  // the 32 weights of that pair
  long double shift_table[kMaxKeyLen][kMaxKeyLen][kLetters] = {};  // [i][j][shift], i < j
  int dict_look = 0;                 // byte read ahead from the dictionary (0: none yet)

  // Alphabet recovery
  NormalisingCache position_cache;       // position_prob's sum, for the cipher letter
  long double pk_table[kLetters][kLetters] = {};  // [position][cipher letter]
};

extern State g;

void reset_state();

}  // namespace morvane
