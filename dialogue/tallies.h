// The column tallies of the key length chosen, and the likelihoods every later stage
// takes from them.
#pragma once

#include "analysis/tallies.h"

namespace morvane {

// Counts the letters of every key column of the source into g.col_tally.
void build_tallies();

// g.likelihoods, prepared from g.col_tally the first time a stage needs it.
const LikelihoodTable& likelihood_table();

}  // namespace morvane
