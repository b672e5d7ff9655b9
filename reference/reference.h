// The reference forms: each stage's computation written out plainly, one call per value,
// reading the state record as the stage procedures do. A fast form of the program must
// equal its reference form bit for bit wherever the plain form stays in range; tests,
// benchmarks and fuzz targets check them against each other. The program never calls
// them: only those link this library. What the forms keep between calls is in a record of
// their own, not in the program's state.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kernel/scaled_sum.h"
#include "state.h"

namespace morvane::reference {

// What the reference forms keep between calls.
struct Memory {
  Tally ic_counts{};                             // letter counts of the one column count_column examined
  NormalisingCache posterior_a;                  // letter_posterior_a's sum, for (column, cipher letter)
  NormalisingCache posterior_b;                  // letter_posterior_b's sum, likewise
  NormalisingCache shift_cache;                  // shift_prob's sum, for (first column, second column)
  std::array<double, kLetters> shift_weights{};  // the 32 weights of that pair
  int dict_look = 0;                             // byte read ahead from g.dict, 0: none yet
  NormalisingCache position_cache;               // position_prob's sum, for the cipher letter
};

extern Memory memory;

// Puts every field of the memory back to its start value, as reset_state() does the state's.
void reset_memory();

// Sets the source back to its first byte, to begin a pass.
void rewind_source();

// The next letter of the source, or kEndMark at its end.
int next_symbol();

// Letter counts of column `offset` of trial length `period`, by a pass of its own,
// into memory.ic_counts.
void count_column(int period, int offset);

// The IC of that column from memory.ic_counts and its nominal length.
double column_ic(int period, int offset);

// p^n (1-p)^(M-n) when 2n <= M, else p^n (1-p)^n: the repeated product in extended,
// with M the column length of g.letter_total and g.key_len.
long double letter_likelihood(float p, std::int64_t n);

// The probability that cipher letter `cipher` of key column `column` stands for plain
// letter `plain`; two instances with a normalising sum cached each.
long double letter_posterior_a(int plain, int cipher, int column);
long double letter_posterior_b(int plain, int cipher, int column);

// The logarithms of the 32 posteriors of a count, in closed form.
Row log_posteriors(std::int64_t n);

// The unnormalised weight of shift s for columns i and j, a double.
double shift_weight(int i, int j, int s);

// The weight of shift s normalised over the 32 shifts of the pair (cached per pair).
long double shift_prob(int i, int j, int s);

// The logarithm of the agreement of posterior rows a and b under shift s.
long double log_agreement(const Row& a, const Row& b, const Row& log_a, const Row& log_b, int s);

// Reads the next word of g.key_len letters of g.dict into w (letter indices); false at
// the end of the dictionary (also when it ends inside a word) and on a failed read.
bool next_dict_word(std::vector<int>& w);

// The product of the g.shift_table entries that the word selects.
long double word_score(const std::vector<int>& w);

// The unnormalised likelihood that cipher letter y stands at position a.
long double key_likelihood(int a, int y);

// That likelihood normalised over the 32 positions of y (cached per cipher letter).
long double position_prob(int a, int y);

}  // namespace morvane::reference
