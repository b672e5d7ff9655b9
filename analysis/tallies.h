// Column tallies and letter likelihoods: how often each letter occurs in each key column,
// how well a count fits a standard letter frequency, and which plain letter a cipher
// letter of a column stands for.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/frequencies.h"
#include "base/letters.h"
#include "kernel/scaled_sum.h"
#include "platform/textfile.h"

namespace morvane {

// The letter counts of every key column of the source, in one pass. A failed read stays
// in source.error.
std::vector<Tally> count_tallies(TextReader& source, int key_len);

// The nominal column length M: letter_total div key_len.
inline std::int64_t column_length(std::int64_t letter_total, int key_len) { return letter_total / key_len; }

// The logarithm of the likelihood p^n (1-p)^(m-n) (p^n (1-p)^n when 2n > m) in closed
// form; it stays finite where the product falls below the extended range.
long double log_likelihood(float p, std::int64_t n, std::int64_t m);

// The logarithms of the 32 posteriors from the logarithms of the likelihoods of a count.
Row log_posteriors_from(const Row& log_likelihoods);

// The likelihood of every (standard frequency, count) pair that the column tallies hold,
// each value bit for bit the repeated product p^n (1-p)^(M-n) (p^n (1-p)^n when 2n > M)
// in extended, and the posteriors built from them. A count whose likelihoods all lie
// below the extended range (subnormal or zero for sure) keeps zeros there: only its
// logarithms are used.
struct LikelihoodTable {
  bool ready = false;
  std::vector<std::int64_t> counts;  // distinct counts, ascending
  std::vector<Row> value;            // value[k][b]: likelihood of counts[k] at frequency b
  std::vector<Row> log_value;        // its logarithm, computed in closed form
  std::vector<Row> posterior;        // posterior[k][b]: the normalised likelihoods of counts[k]
  std::vector<Row> log_posterior;    // its logarithm, computed in closed form

  // The rows of a count that the tallies hold.
  const Row& likelihoods_of(std::int64_t n) const { return value[row_of(n)]; }
  const Row& logs_of(std::int64_t n) const { return log_value[row_of(n)]; }
  const Row& posteriors_of(std::int64_t n) const { return posterior[row_of(n)]; }
  const Row& log_posteriors_of(std::int64_t n) const { return log_posterior[row_of(n)]; }

 private:
  std::size_t row_of(std::int64_t n) const;
};

// The table for the counts of the tallies, with column length m.
LikelihoodTable prepare_likelihoods(const std::vector<Tally>& tallies, std::int64_t m);

}  // namespace morvane
