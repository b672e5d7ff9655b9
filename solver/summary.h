// What a run says about its result: the summary on the error stream and the same facts
// as one JSON object, both from the run's record that the report page shows.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "solver/encoding.h"
#include "solver/key_word.h"
#include "solver/run_record.h"
#include "solver/status.h"

namespace morvane::solver {

// The run's record and what only the summaries say of the run.
struct Summary {
  RunRecord record;                 // every figure of the page
  std::string plain;                // where the plaintext went: a file, "-", or "" for nowhere
  Encoding output_encoding = Encoding::utf8;
  int min_key_len = 1;              // the key lengths considered
  int max_key_len = 16;
  bool show_top = false;            // --top was asked for
  int top_asked = 1;                // the candidates --top asked for
  double threshold = 0;             // the score a letter that looks like Russian reaches
  bool searched = true;             // false when the key and the alphabet were both given
  Status status = Status::solved;
};

// A figure as the summary, the table and the messages write it: `decimals` places after
// a point, whatever the locale.
std::string fixed(double value, int decimals);

// The verdict in words: "looks like Russian" or "no confident solution".
const char* verdict_text(bool confident);

// The summary as lines of text in UTF-8.
std::string summary_text(const Summary& s);

// The summary as one JSON object (strings in UTF-8).
nlohmann::ordered_json summary_json(const Summary& s);

}  // namespace morvane::solver
