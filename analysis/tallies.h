// Column tallies and letter likelihoods: how often each letter occurs in each key column,
// how well a count fits a standard letter frequency, and which plain letter a cipher
// letter of a column stands for.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/frequencies.h"
#include "kernel/scaled_sum.h"
#include "state.h"

namespace morvane {

// Counts the letters of every key column of the source into g.col_tally.
void build_tallies();

// The nominal column length M: letter_total div key_len.
std::int64_t column_length();

// p^n (1-p)^(M-n) when 2n <= M, else p^n (1-p)^n: the repeated product in extended.
long double letter_likelihood(float p, std::int64_t n);

// The logarithm of letter_likelihood in closed form; it stays finite where the
// product falls below the extended range.
long double log_likelihood(float p, std::int64_t n);

// The probability that cipher letter `cipher` of key column `column` stands for plain
// letter `plain`; two instances with a normalising sum cached each.
long double letter_posterior_a(int plain, int cipher, int column);
long double letter_posterior_b(int plain, int cipher, int column);

// The logarithms of the 32 posteriors of a count, in closed form: finite however far
// the products fall below the extended range.
Row log_posteriors(std::int64_t n);

// Fast forms, each value bit for bit the literal one: letter_likelihood for every
// standard frequency and every count in g.col_tally, and the posteriors built from them.
// A count whose likelihoods all lie below the extended range (subnormal or zero for
// sure) keeps zeros there: only its logarithms are used, as the literal forms do.
void prepare_likelihoods();
const Row& likelihoods_of(std::int64_t n);
const Row& logs_of(std::int64_t n);
const Row& posteriors_of(std::int64_t n);
const Row& log_posteriors_of(std::int64_t n);

}  // namespace morvane
