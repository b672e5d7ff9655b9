// The exit statuses of morvane-solve, one for each way a run can end, and their meanings
// as --help and the man page list them.
#pragma once

namespace morvane::solver {

enum class Status : int {
  solved = 0,         // a solution that looks like Russian; every output written
  not_confident = 1,  // the best solution does not look like Russian; outputs still written
  usage = 2,          // a bad command line or options that conflict
  too_few_letters = 3,  // the ciphertext holds no letters, or too few to say anything
  bad_model = 4,      // the model is missing or damaged
  bad_key = 5,        // a key word that is not letters, or an alphabet file that is not 32 letters
  output_is_input = 6,  // an output file is one of the input files
  io_error = 7,       // a file could not be read or written, or the input changed while read
  output_exists = 8,  // the plaintext's file in the output folder exists and --force is not given
  time_up = 9,        // the time limit ended the search before any search at a key length had ended
  bad_text = 10,      // the input is not valid UTF-8 where its alphabet is read in UTF-8 only
};

inline int exit_code(Status s) { return static_cast<int>(s); }

}  // namespace morvane::solver
