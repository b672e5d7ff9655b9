// Questions the page and the summaries ask of a run's record alike.
#include "solver/run_record.h"

#include <cmath>

#include "base/frequencies.h"
#include "platform/cp866.h"

namespace morvane::solver {

std::vector<double> russian_frequencies() {
  // The table's four-decimal figures, not the nearest floats' long tails.
  std::vector<double> out;
  for (const float f : freq_table) out.push_back(std::round(static_cast<double>(f) * 1e4) / 1e4);
  return out;
}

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
  if (r.alphabet_given || position < 0 || position >= static_cast<int>(r.confidence.size())) return false;
  if (r.alphabet_partial && r.alphabet_known[static_cast<std::size_t>(position)]) return false;  // given
  // A figure that is no number is no sign of a sure letter.
  return !(over_sample(r, r.confidence[static_cast<std::size_t>(position)]) >= kUnsureBelowNats);
}

std::string letter_text(const RunRecord& r, int index) {
  std::string s;
  if (index >= 0 && static_cast<std::size_t>(index) < r.alphabet_letters.size())
    put_utf8(s, r.alphabet_letters[static_cast<std::size_t>(index)]);
  return s;
}

std::string letters_text(const RunRecord& r, const std::vector<int>& indices) {
  std::string s;
  for (const int i : indices) s += letter_text(r, i);
  return s;
}

double over_sample(const RunRecord& r, double nats_a_letter) { return nats_a_letter * static_cast<double>(r.letters_used); }

}  // namespace morvane::solver
