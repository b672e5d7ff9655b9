// The command line of morvane-solve: GNU-style options read with getopt_long into one
// set of choices, checked for values that are malformed or that conflict.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/letters.h"
#include "base/periodic.h"
#include "ngram/model.h"
#include "solver/encoding.h"

namespace morvane::solver {

struct Options {
  std::vector<std::string> ciphers;        // the ciphertext files, "-" for standard input
  std::string cipher;                      // the one being solved
  std::optional<std::string> plain;        // where its plaintext goes, "-" for standard output
  std::optional<std::string> output_dir;   // -o DIR/ or --output-dir DIR: one file per input
  bool force = false;                      // --force: files in the output folder may be replaced
  bool csv = false;                        // --csv: one row per input on standard output
  bool no_plain = false;                   // --no-plain: the JSON leaves the plaintext out
  std::optional<std::string> key_word;     // --key, as typed
  std::optional<std::string> alphabet;     // --alphabet FILE
  std::optional<std::string> alphabet_out; // --alphabet-out FILE
  int min_key_len = 1;                     // --key-length N or A-B
  int max_key_len = 16;
  bool key_len_given = false;
  std::optional<std::string> model;        // --model FILE
  std::optional<std::string> word_model;   // --word-model FILE: the model of letters and word breaks
  // --word-breaks auto|no: true (auto) hands the search the text's word breaks, false
  // (no) the letters alone; nothing when not given (auto for a search; with --train, the
  // model keeps the texts' word breaks only when given auto).
  std::optional<bool> word_breaks;
  bool train = false;                      // --train: the operands are texts to learn from
  std::vector<std::string> texts;          // those texts
  std::optional<std::string> model_out;    // --model-out FILE
  std::optional<ngram::Language> language; // --language: the bundled model, or with --train the alphabet
  std::optional<std::u32string> alphabet_letters;  // --alphabet-letters STRING: with --train, the letters
  std::optional<std::uint64_t> seed;       // --seed N
  int threads = 0;                         // --threads N; 0 means every core
  double effort = 1;                       // --effort X: a multiple of the default search
  bool effort_given = false;
  int top = 1;                             // --top N
  bool top_given = false;
  bool json = false;
  bool progress = false;
  bool quiet = false;
  std::optional<std::string> report;       // --report FILE, "-" for standard output
  std::optional<Encoding> encoding;        // --encoding
  std::optional<Encoding> output_encoding; // --output-encoding
  std::optional<CipherKind> cipher_kind;   // --cipher NAME; nothing for auto
  bool cipher_given = false;               // --cipher, auto too
  bool encipher = false;                   // --encipher: the text enciphered with the key, no search
  bool decipher = false;                   // --decipher: the text deciphered with the key, no search
  std::optional<std::string> plain_alphabet;       // --plain-alphabet A (Kp)
  std::optional<std::string> alphabet_word;        // --alphabet-word WORD (Kc, or Quagmire III's K)
  std::optional<std::string> plain_alphabet_word;  // --plain-alphabet-word WORD (Kp)
  std::optional<std::string> indicator;            // --indicator WORD: a Quagmire's key by its indicator
  std::optional<double> time_limit;        // --time-limit SECONDS: the search of each CIPHER ends by then
  std::vector<std::string> cribs;          // --crib WORD or WORD@N, as typed
};

enum class Action { run, help, version, usage_error };

struct ParsedCommandLine {
  Action action = Action::run;
  Options options;
  std::string error;  // for usage_error: one line, without the program's name
};

// The most candidates --top lists.
inline constexpr int kMaxTop = 100;

// The range of --effort.
inline constexpr double kMinEffort = 0.1;
inline constexpr double kMaxEffort = 100;

// The longest --time-limit, seconds (a year).
inline constexpr double kMaxTimeLimit = 366.0 * 24 * 3600;

// The plaintext file of `cipher` in the output folder `dir`: its base name there
// ("stdin.txt" for standard input).
std::string output_name(const std::string& dir, const std::string& cipher);

// Reads the command line; a malformed value or a conflict gives usage_error. `-o NAME`
// names a folder when NAME ends with a slash or is a folder that exists.
ParsedCommandLine parse_command_line(int argc, char** argv);

// The text of --help, ending with the exit statuses.
std::string help_text();

// The text of --version.
std::string version_text();

}  // namespace morvane::solver
