// Iterated climbing over alphabet swaps with the key held.
#include "ngram/substitution.h"

#include <algorithm>
#include <utility>

namespace morvane::ngram {
namespace {

// Takes every improving swap until none is left.
void climb_swaps(Decipherment& s) {
  const int n = s.space().n;
  for (bool better = true; better;) {
    better = false;
    for (int a = 0; a < n; ++a)
      for (int b = a + 1; b < n; ++b) {
        if (s.try_swap(a, b) > 0) {
          s.accept();
          better = true;
        } else {
          s.reject();
        }
      }
  }
}

}  // namespace

Decipherment search_substitution(Decipherment start, const SubstitutionPlan& plan, Rng& rng) {
  climb_swaps(start);
  Decipherment best = start;
  for (int kick = 0; kick < plan.kicks; ++kick) {
    Decipherment s = best;
    const int swaps = 1 + int(rng.below(std::uint32_t(std::max(1, plan.kick_swaps))));
    for (int i = 0; i < swaps; ++i) {
      const int a = int(rng.below(std::uint32_t(s.space().n)));
      int b = int(rng.below(std::uint32_t(s.space().n - 1)));
      if (b >= a) ++b;
      s.try_swap(a, b);
      s.accept();
    }
    climb_swaps(s);
    // Equal states are taken too: the search walks along a plateau instead of stopping.
    if (s.sum() >= best.sum()) best = std::move(s);
  }
  return best;
}

}  // namespace morvane::ngram
