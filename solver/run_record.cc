// Questions the page and the summaries ask of a run's record alike.
#include "solver/run_record.h"

namespace morvane::solver {

bool is_unsure(const RunRecord& r, int position) {
  if (r.alphabet_given || position < 0 || position >= kLetters) return false;
  return r.confidence[static_cast<std::size_t>(position)] * static_cast<double>(r.letters_used) < kUnsureBelowNats;
}

}  // namespace morvane::solver
