// Iterated climbing over alphabet swaps with the key held.
#include "ngram/substitution.h"

#include <algorithm>
#include <utility>

namespace morvane::ngram {
namespace {

// Takes every improving swap (and key change, with `key_moves`) until none is left.
void climb_swaps(Decipherment& s, bool key_moves = false) {
  const int n = s.space().n;
  const int len = key_moves ? int(s.key().size()) : 0;
  for (bool better = true; better;) {
    better = false;
    for (int j = 1; j < len; ++j)
      for (int k = 0; k < n; ++k) {
        if (k == s.key()[std::size_t(j)]) continue;
        if (s.try_key(j, k) > 0) {
          s.accept();
          better = true;
        } else {
          s.reject();
        }
      }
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
  const bool key_moves = plan.key_moves && start.key().size() > 1;
  climb_swaps(start, key_moves);
  Decipherment best = start;
  for (int kick = 0; kick < plan.kicks; ++kick) {
    Decipherment s = best;
    const int swaps = 1 + int(rng.below(std::uint32_t(std::max(1, plan.kick_swaps))));
    if (key_moves && rng.below(2) == 0) {
      const int j = 1 + int(rng.below(std::uint32_t(s.key().size() - 1)));
      s.try_key(j, int(rng.below(std::uint32_t(s.space().n))));
      s.accept();
    }
    for (int i = 0; i < swaps; ++i) {
      const int a = int(rng.below(std::uint32_t(s.space().n)));
      int b = int(rng.below(std::uint32_t(s.space().n - 1)));
      if (b >= a) ++b;
      s.try_swap(a, b);
      s.accept();
    }
    climb_swaps(s, key_moves);
    // Equal states are taken too: the search walks along a plateau instead of stopping.
    if (s.value() >= best.value()) best = std::move(s);
  }
  return best;
}

}  // namespace morvane::ngram
