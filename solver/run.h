// The two things morvane-solve does: break ciphertexts, and train a model. Each returns
// the exit status; messages go to the error stream as the run goes.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

#include "solver/options.h"
#include "solver/status.h"

namespace morvane::solver {

// How one ciphertext of a run went: what its line, its table row and its CSV row say.
struct SolveOutcome {
  std::string name;            // the ciphertext as given, "-" for standard input
  Status status = Status::solved;
  std::string message;         // the failure's message, UTF-8 (empty when solved)
  bool finished = false;       // it was broken and its outputs written
  std::size_t letters = 0;
  int key_len = 0;
  std::string key;             // UTF-8 capitals
  std::string alphabet;        // UTF-8 capitals
  bool confident = false;
  double score = 0;            // nats a letter
  double seconds = 0;
  std::string output;          // the plaintext's file, "-" for standard output, "" for none
  bool json_written = false;   // its JSON line is out
  bool stdout_is_input = false;  // standard output is a file it reads: nothing may go there
};

// What a ciphertext's run does beside the options: where it stands among several.
struct SolvePlan {
  bool batch = false;                   // one of several: a line, not the full summary
  std::string header;                   // written to standard output before its plaintext
  std::vector<std::string> all_inputs;  // every ciphertext of the run, none to be written
  bool new_file_only = false;           // its plaintext may not replace a file (the folder's rule)
};

// Breaks the ciphertext o.cipher and writes what the options ask for, with the
// plaintext to o.plain (or standard output); `out` tells how it went.
Status solve_one(const Options& o, const SolvePlan& plan, SolveOutcome& out);

// Breaks every ciphertext of o.ciphers in turn, as the options ask.
Status run_solve(const Options& o);

// Builds a model from o.texts and writes it to o.model_out.
Status run_train(const Options& o);

}  // namespace morvane::solver
