// The global state record: every stage reads what earlier stages left here and
// leaves its own result here. reset_state() puts every field back to its start value.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/letters.h"
#include "platform/textfile.h"

namespace morvane {

// A normalising sum of letter_posterior, kept for the column and cipher letter it was
// formed for. `scaled` marks a sum whose terms fell below the extended range: then
// `log_terms` hold the logarithms and `sum` the sum scaled by the largest term.
struct PosteriorCache {
  long double sum = 0;
  int column = 0;
  int cipher = 0;
  bool scaled = false;
  Row log_terms{};
};

// The weights of the 32 shifts of one column pair; scaled as in PosteriorCache, with
// `log_weights` standing in for weights that fell below the range of a double.
struct ShiftCache {
  int first = -1;  // -1: nothing cached yet
  int second = 0;
  std::array<double, kLetters> weights{};
  long double sum = 0;
  bool scaled = false;
  Row log_weights{};
};

// The normalisation of position_prob for one cipher letter.
struct PositionCache {
  int letter = -1;  // -1: nothing cached yet
  long double sum = 0;
  bool scaled = false;
  Row log_terms{};
};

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

  // Key length
  Tally ic_counts{};  // letter counts of the one column that count_column examined

  // Tallies and likelihoods
  std::vector<Tally> col_tally;      // letter counts of each key column
  PosteriorCache posterior_a;        // letter_posterior_a's normalisation
  PosteriorCache posterior_b;        // letter_posterior_b's normalisation
  LikelihoodTable likelihoods;       // every likelihood the stages need, once per run

  // Shift table and key search
  ShiftCache shift_cache;            // the 32 weights of the last pair shift_prob met
  long double shift_table[kMaxKeyLen][kMaxKeyLen][kLetters] = {};  // [i][j][shift], i < j
  int dict_look = 0;                 // byte read ahead from the dictionary (0: none yet)

  // Alphabet recovery
  PositionCache position_cache;          // normalisation of the last cipher letter
  long double pk_table[kLetters][kLetters] = {};  // [position][cipher letter]
};

extern State g;

void reset_state();

}  // namespace morvane
