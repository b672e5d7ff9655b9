// The search for an alphabet with the key held (a key of one letter is a simple
// substitution): climbs over swaps with tetragrams, kicked out of each local optimum by a
// few random swaps, the best state kept.
#pragma once

#include "ngram/rng.h"
#include "ngram/search.h"

namespace morvane::ngram {

struct SubstitutionPlan {
  int kicks = 150;      // times the best state is kicked and climbed again
  int kick_swaps = 3;   // random swaps a kick makes at most
  // The key moves too: the climbs change single key letters (column 0's stays, as the
  // alphabet's rotation), and a kick may change one.
  bool key_moves = false;
};

// Climbs from `start` over swaps until none helps, then kicks the best state met by one
// to kick_swaps random swaps and climbs again, plan.kicks times; returns the best state.
Decipherment search_substitution(Decipherment start, const SubstitutionPlan& plan, Rng& rng);

}  // namespace morvane::ngram
