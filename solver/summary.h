// What a run says about its result: the summary on the error stream and the same facts
// as one JSON object, both from the figures the report page shows.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "solver/encoding.h"
#include "solver/key_word.h"
#include "solver/report.h"
#include "solver/status.h"

namespace morvane::solver {

struct Summary {
  ReportInput report;               // every figure of the page
  std::string plain;                // where the plaintext went: a file, "-", or "" for nowhere
  Encoding output_encoding = Encoding::utf8;
  int min_key_len = 1;              // the key lengths considered
  int max_key_len = 16;
  DictionaryFound dictionary = DictionaryFound::not_checked;
  std::string dictionary_file;      // the dictionary looked in, if any
  int dictionary_words = 0;         // rotations whose key word that dictionary holds
  bool show_top = false;            // --top was asked for
  double threshold = 0;             // the score a letter that looks like Russian reaches
  bool searched = true;             // false when the key and the alphabet were both given
  Status status = Status::solved;
};

// The verdict in words: "looks like Russian" or "no confident solution".
const char* verdict_text(bool confident);

// The summary as lines of text, letters in the output encoding.
std::string summary_text(const Summary& s);

// The summary as one JSON object (strings in UTF-8).
nlohmann::ordered_json summary_json(const Summary& s);

}  // namespace morvane::solver
