// Reading and checking the command line.
#include "solver/options.h"

#include "platform/messages_locale.h"

#include <getopt.h>

#include <charconv>
#include <utility>
#include <string_view>

#ifndef MORVANE_VERSION
#define MORVANE_VERSION "unknown"
#endif

namespace morvane::solver {

namespace {

enum LongOnly : int {
  opt_alphabet_out = 256,
  opt_train,
  opt_model_out,
  opt_top,
  opt_json,
  opt_progress,
  opt_report,
  opt_encoding,
  opt_output_encoding,
};

const option kLongOptions[] = {
    {"key", required_argument, nullptr, 'k'},
    {"key-length", required_argument, nullptr, 'l'},
    {"alphabet", required_argument, nullptr, 'a'},
    {"alphabet-out", required_argument, nullptr, opt_alphabet_out},
    {"model", required_argument, nullptr, 'm'},
    {"train", no_argument, nullptr, opt_train},
    {"model-out", required_argument, nullptr, opt_model_out},
    {"seed", required_argument, nullptr, 's'},
    {"threads", required_argument, nullptr, 'j'},
    {"top", required_argument, nullptr, opt_top},
    {"json", no_argument, nullptr, opt_json},
    {"progress", no_argument, nullptr, opt_progress},
    {"report", required_argument, nullptr, opt_report},
    {"encoding", required_argument, nullptr, opt_encoding},
    {"output-encoding", required_argument, nullptr, opt_output_encoding},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
constexpr const char* kShortOptions = ":k:l:a:m:s:j:qhV";

template <class T>
bool parse_number(std::string_view s, T& value) {
  if (s.empty() || s[0] == '+' || s[0] == '-') return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

// "N" or "A-B", within 1..kMaxKeyLen.
bool parse_key_lengths(std::string_view s, int& lo, int& hi) {
  const auto dash = s.find('-');
  if (dash == std::string_view::npos) {
    if (!parse_number(s, lo)) return false;
    hi = lo;
  } else if (!parse_number(s.substr(0, dash), lo) || !parse_number(s.substr(dash + 1), hi)) {
    return false;
  }
  return lo >= 1 && lo <= hi && hi <= kMaxKeyLen;
}

std::string in_quotes(std::string_view s) { return "'" + std::string(s) + "'"; }

// The option as the user wrote it, for messages.
std::string option_name(int c, int long_index) {
  if (long_index >= 0) return std::string("--") + kLongOptions[long_index].name;
  for (const option& o : kLongOptions)
    if (o.name && o.val == c) return std::string("--") + o.name;
  return std::string("-") + static_cast<char>(c);
}

// The options that only mean something when a ciphertext is broken.
std::string solving_option_given(const Options& o) {
  if (o.key_word) return "--key";
  if (o.key_len_given) return "--key-length";
  if (o.alphabet) return "--alphabet";
  if (o.alphabet_out) return "--alphabet-out";
  if (o.model) return "--model";
  if (o.seed) return "--seed";
  if (o.top_given) return "--top";
  if (o.json) return "--json";
  if (o.progress) return "--progress";
  if (o.report) return "--report";
  if (o.output_encoding) return "--output-encoding";
  return {};
}

// The first file name given as the empty string: no file has that name.
std::string empty_name(const Options& o, const std::vector<std::string>& operands) {
  const std::pair<const char*, const std::optional<std::string>*> named[] = {
      {"--alphabet", &o.alphabet}, {"--alphabet-out", &o.alphabet_out}, {"--model", &o.model},
      {"--model-out", &o.model_out}, {"--report", &o.report}};
  for (const auto& [what, value] : named)
    if (*value && (*value)->empty()) return what;
  for (std::size_t i = 0; i < operands.size() && i < 2; ++i)
    if (operands[i].empty()) return o.train ? "TEXT" : i == 0 ? "CIPHER" : "PLAIN";
  if (o.train)
    for (const std::string& t : operands)
      if (t.empty()) return "TEXT";
  return {};
}

std::string check(const Options& o, const std::vector<std::string>& operands) {
  if (const std::string what = empty_name(o, operands); !what.empty())
    return what + " is an empty file name";
  if (o.train) {
    if (!o.model_out) return "--train needs --model-out FILE";
    if (operands.empty()) return "--train needs at least one TEXT";
    if (const std::string s = solving_option_given(o); !s.empty()) return s + " has no meaning with --train";
    return {};
  }
  if (o.model_out) return "--model-out is only for --train";
  if (operands.empty()) return "missing CIPHER";
  if (operands.size() > 2) return "too many operands: " + in_quotes(operands[2]);
  const bool plain_to_stdout = operands.size() == 2 && operands[1] == "-";
  const bool report_to_stdout = o.report && *o.report == "-";
  const bool alphabet_to_stdout = o.alphabet_out && *o.alphabet_out == "-";
  if (o.json && report_to_stdout) return "--json and --report - both want standard output";
  if (plain_to_stdout && (o.json || report_to_stdout))
    return std::string(o.json ? "--json" : "--report -") + " and PLAIN '-' both want standard output";
  if (alphabet_to_stdout && (o.json || report_to_stdout))
    return std::string(o.json ? "--json" : "--report -") + " and --alphabet-out - both want standard output";
  if (alphabet_to_stdout && operands.size() < 2)
    return "--alphabet-out - and the plaintext both want standard output; name PLAIN";
  if (alphabet_to_stdout && plain_to_stdout) return "--alphabet-out - and PLAIN '-' both want standard output";
  if (o.alphabet && o.alphabet_out && *o.alphabet == *o.alphabet_out)
    return "--alphabet-out names the alphabet file given";
  return {};
}

}  // namespace

ParsedCommandLine parse_command_line(int argc, char** argv) {
  ParsedCommandLine r;
  Options& o = r.options;
  auto fail = [&r](std::string message) {
    r.action = Action::usage_error;
    r.error = std::move(message);
    return r;
  };
  opterr = 0;
  optind = 0;  // a full reset, so that the parser may run more than once
  for (;;) {
    int long_index = -1;
    const int c = getopt_long(argc, argv, kShortOptions, kLongOptions, &long_index);
    if (c == -1) break;
    const std::string_view arg = optarg ? optarg : "";
    switch (c) {
      case 'k': o.key_word = std::string(arg); break;
      case 'l':
        if (!parse_key_lengths(arg, o.min_key_len, o.max_key_len))
          return fail("--key-length takes N or A-B with 1 <= A <= B <= 16, not " + in_quotes(arg));
        o.key_len_given = true;
        break;
      case 'a': o.alphabet = std::string(arg); break;
      case opt_alphabet_out: o.alphabet_out = std::string(arg); break;
      case 'm': o.model = std::string(arg); break;
      case opt_train: o.train = true; break;
      case opt_model_out: o.model_out = std::string(arg); break;
      case 's': {
        std::uint64_t seed = 0;
        if (!parse_number(arg, seed)) return fail("--seed takes a number from 0 to 18446744073709551615, not " + in_quotes(arg));
        o.seed = seed;
        break;
      }
      case 'j':
        if (!parse_number(arg, o.threads) || o.threads < 1 || o.threads > 1024)
          return fail("--threads takes a number from 1 to 1024, not " + in_quotes(arg));
        break;
      case opt_top:
        if (!parse_number(arg, o.top) || o.top < 1 || o.top > kMaxTop)
          return fail("--top takes a number from 1 to " + std::to_string(kMaxTop) + ", not " + in_quotes(arg));
        o.top_given = true;
        break;
      case opt_json: o.json = true; break;
      case opt_progress: o.progress = true; break;
      case opt_report: o.report = std::string(arg); break;
      case opt_encoding:
      case opt_output_encoding: {
        const auto e = parse_encoding(arg);
        if (!e)
          return fail(fill(tr("%1 takes one of utf8, cp1251, koi8-r, cp866, not %2"), {option_name(c, long_index), in_quotes(arg)}));
        (c == opt_encoding ? o.encoding : o.output_encoding) = e;
        break;
      }
      case 'q': o.quiet = true; break;
      case 'h': r.action = Action::help; return r;
      case 'V': r.action = Action::version; return r;
      case ':': return fail("option " + std::string(argv[optind - 1]) + " needs a value");
      default: {
        // getopt_long leaves the unknown option in argv[optind - 1] for a long option and
        // in optopt for a short one.
        const std::string_view bad = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        if (!bad.starts_with("--")) return fail(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
        const std::string_view name = bad.substr(0, bad.find('='));
        if (optopt != 0 && name.size() < bad.size()) return fail("option " + in_quotes(name) + " takes no value");
        return fail("unknown or ambiguous option " + in_quotes(name));
      }
    }
  }
  std::vector<std::string> operands(argv + optind, argv + argc);
  if (std::string e = check(o, operands); !e.empty()) return fail(std::move(e));
  if (o.train) {
    o.texts = operands;
  } else {
    o.cipher = operands[0];
    if (operands.size() == 2) o.plain = operands[1];
  }
  return r;
}

std::string help_text() {
  return R"(Usage: morvane-solve [OPTIONS] CIPHER [PLAIN]
       morvane-solve --train --model-out FILE TEXT...
Break a Vigenere cipher with a mixed 32-letter alphabet on Russian text from
the ciphertext alone, scoring whole decipherments by Russian letter statistics.

CIPHER is read in code page 866 or UTF-8 ('-' for standard input). The letters
are the Russian ones in either case, YO counting as YE; every other character
stays where it is. The plaintext goes to PLAIN ('-' or none: standard output),
with the layout and letter case of the ciphertext.

What is known:
  -k, --key WORD         the key word (UTF-8 or code page 866, letters only)
  -l, --key-length N|A-B the key length, or the lengths to try (default 1-16)
  -a, --alphabet FILE    the mixed alphabet: the first 32 bytes of FILE in code
                         page 866 (CR dropped, to Ctrl-Z), as morvane e/k read
  -m, --model FILE       the n-gram model (default: russian.model in
                         $MORVANE_DATA_DIR (or $MORVANE_DICT_DIR), then in the
                         installed data folder)

What to write:
      --alphabet-out FILE  write the alphabet found to FILE (32 bytes; '-':
                         standard output, with PLAIN named)
      --json             print the summary as one JSON object on standard
                         output (the plaintext then goes to PLAIN only)
      --report FILE      write an HTML page with the statistics of the break
                         ('-': standard output; the plaintext to PLAIN only)
      --top N            list the N best candidates (length, key, score)
      --encoding E       read CIPHER as E (cp866 or utf8), not as detected
      --output-encoding E  write the plaintext and messages in E (default:
                         the input's)
      --progress         show the progress line also when the error stream
                         is not a terminal
  -q, --quiet            print no summary and no progress, only errors

How to search:
  -s, --seed N           seed of the search (default: drawn, and shown); one
                         seed gives one result for any number of threads
  -j, --threads N        threads to search with (default: every core)

Training:
      --train            build a model from the TEXT files (cp866 or UTF-8)
      --model-out FILE   where --train writes the model ('-': standard output)

  -h, --help             show this help and exit
  -V, --version          show the version and exit

Exit status:
  0  solved: the best solution looks like Russian
  1  no confident solution (the outputs are written all the same)
  2  bad command line, or options that conflict
  3  the ciphertext holds no letters, or too few
  4  the model is missing or damaged
  5  a key word that is not letters, or an alphabet file that is not 32
     different letters
  6  an output file is one of the input files
  7  a file could not be read or written, or the input changed while read,
     or the run ran out of memory or threads
Every file is written whole or not at all: the outputs are put in place
together, only when all of them are complete. A run ended by a signal
(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, ...) ends by that
signal and leaves every file as it was; a signal ignored when the run
starts stays ignored.
)";
}

std::string version_text() {
  return "morvane-solve (morvane) " MORVANE_VERSION "\n";
}

}  // namespace morvane::solver
