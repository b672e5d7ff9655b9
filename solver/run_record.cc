// Questions the page and the summaries ask of a run's record alike.
#include "solver/run_record.h"

namespace morvane::solver {

const char* dictionary_code(DictionaryFound d) {
  switch (d) {
    case DictionaryFound::found: return "found";
    case DictionaryFound::not_found: return "not_found";
    case DictionaryFound::no_dictionary: return "no_dictionary";
    case DictionaryFound::unreadable: return "unreadable";
    case DictionaryFound::not_checked: break;
  }
  return "not_checked";
}

bool is_unsure(const RunRecord& r, int position) {
  if (r.alphabet_given || position < 0 || position >= kLetters) return false;
  if (r.alphabet_partial && r.alphabet_known[static_cast<std::size_t>(position)]) return false;  // given
  // A figure that is no number is no sign of a sure letter.
  return !(over_sample(r, r.confidence[static_cast<std::size_t>(position)]) >= kUnsureBelowNats);
}

double over_sample(const RunRecord& r, double nats_a_letter) { return nats_a_letter * static_cast<double>(r.letters_used); }

}  // namespace morvane::solver
