// Key length by the index of coincidence: for every trial length 1..16 the IC of every
// column and the share of columns whose IC lies within 0.01 of 0.055; the proposal is the
// length with the largest share.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/letters.h"
#include "platform/textfile.h"

namespace morvane {

// The IC of a column with the given counts and nominal length (letter_total - offset)
// div period; 0 when the nominal length is below 2. The definition of base/ic.h, in this
// screen's own arithmetic: the products n (n - 1) added up in float one letter at a time
// and divided by the nominal length's pairs, since the printed digits keep those roundings.
double ic_of(const Tally& counts, std::int64_t nominal_length);

// Letter counts of all 136 columns of the trial lengths, in one pass over the source:
// result[period - 1][offset]. A failed read stays in source.error.
using ColumnCounts = std::array<std::array<Tally, kMaxKeyLen>, kMaxKeyLen>;
ColumnCounts count_all_columns(TextReader& source);

// True when a column's IC, stored as a float, lies strictly within 0.01 of 0.055.
bool ic_qualifies(float ic);

// What the estimate found for every trial length L (index L - 1).
struct KeyLengthEstimate {
  std::array<std::vector<float>, kMaxKeyLen> ic;          // the IC of each column
  std::array<std::vector<bool>, kMaxKeyLen> qualifies;    // whether it counts
  int proposal = 0;  // the length proposed; 0 when no length has a share above 0.1
};

// The ICs of every column and the proposed length, from the column counts.
KeyLengthEstimate estimate_key_length(const ColumnCounts& columns, std::int64_t letter_total);

}  // namespace morvane
