// The tallies stage.
#include "dialogue/tallies.h"

#include "dialogue/run_end.h"
#include "state.h"

namespace morvane {

void build_tallies() {
  g.col_tally = count_tallies(g.source, g.key_len);
  check_source();
  g.likelihoods = LikelihoodTable{};
}

const LikelihoodTable& likelihood_table() {
  if (!g.likelihoods.ready) g.likelihoods = prepare_likelihoods(g.col_tally, column_length(g.letter_total, g.key_len));
  return g.likelihoods;
}

}  // namespace morvane
