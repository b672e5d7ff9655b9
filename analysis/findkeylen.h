// Key length by the index of coincidence: for every trial length 1..16 the share of
// columns whose IC lies within 0.01 of 0.055; the user confirms the length.
#pragma once

#include <array>
#include <cstdint>

#include "state.h"

namespace morvane {

inline constexpr int kTrialLengths = 16;

// Letter counts of column `offset` of trial length `period`, by a pass of its own,
// into g.ic_counts.
void count_column(int period, int offset);

// The IC of that column from g.ic_counts and its nominal length.
double column_ic(int period, int offset);

// The IC of a column with the given counts and nominal length (letter_total - offset)
// div period; 0 when the nominal length is below 2.
double ic_of(const Tally& counts, std::int64_t nominal_length);

// Letter counts of all 136 columns of the trial lengths, in one pass:
// result[period - 1][offset].
using ColumnCounts = std::array<std::array<Tally, kTrialLengths>, kTrialLengths>;
ColumnCounts count_all_columns();

// True when a column's IC, stored as a float, lies strictly within 0.01 of 0.055.
bool ic_qualifies(float ic);

// Proposes a key length, shows the listing on request and sets g.key_len to the
// length that the user types.
void findkeylen();

}  // namespace morvane
