// Reading and checking the command line.
#include "solver/options.h"

#include <getopt.h>

#include "platform/cp866.h"
#include "platform/file_id.h"
#include "platform/messages_locale.h"
#include "ngram/solver.h"
#include "solver/cipher_spec.h"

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
  opt_effort,
  opt_json,
  opt_progress,
  opt_report,
  opt_encoding,
  opt_output_encoding,
  opt_output_dir,
  opt_force,
  opt_csv,
  opt_no_plain,
  opt_cipher,
  opt_encipher,
  opt_decipher,
  opt_plain_alphabet,
  opt_alphabet_word,
  opt_plain_alphabet_word,
  opt_indicator,
  opt_language,
  opt_alphabet_letters,
  opt_time_limit,
  opt_crib,
  opt_word_model,
  opt_word_breaks,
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
    {"effort", required_argument, nullptr, opt_effort},
    {"json", no_argument, nullptr, opt_json},
    {"progress", no_argument, nullptr, opt_progress},
    {"report", required_argument, nullptr, opt_report},
    {"encoding", required_argument, nullptr, opt_encoding},
    {"output-encoding", required_argument, nullptr, opt_output_encoding},
    {"output", required_argument, nullptr, 'o'},
    {"output-dir", required_argument, nullptr, opt_output_dir},
    {"force", no_argument, nullptr, opt_force},
    {"csv", no_argument, nullptr, opt_csv},
    {"no-plain", no_argument, nullptr, opt_no_plain},
    {"cipher", required_argument, nullptr, opt_cipher},
    {"encipher", no_argument, nullptr, opt_encipher},
    {"decipher", no_argument, nullptr, opt_decipher},
    {"plain-alphabet", required_argument, nullptr, opt_plain_alphabet},
    {"alphabet-word", required_argument, nullptr, opt_alphabet_word},
    {"plain-alphabet-word", required_argument, nullptr, opt_plain_alphabet_word},
    {"indicator", required_argument, nullptr, opt_indicator},
    {"language", required_argument, nullptr, opt_language},
    {"alphabet-letters", required_argument, nullptr, opt_alphabet_letters},
    {"time-limit", required_argument, nullptr, opt_time_limit},
    {"crib", required_argument, nullptr, opt_crib},
    {"word-model", required_argument, nullptr, opt_word_model},
    {"word-breaks", optional_argument, nullptr, opt_word_breaks},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
constexpr const char* kShortOptions = ":k:l:a:m:s:j:o:qhV";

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
  return lo >= 1 && lo <= hi && hi <= ngram::kMaxFamilyKeyLen;
}

std::string in_quotes(std::string_view s) { return "'" + std::string(s) + "'"; }

// The option as the user wrote it, for messages.
std::string option_name(int c, int long_index) {
  if (long_index >= 0) return std::string("--") + kLongOptions[long_index].name;
  for (const option& o : kLongOptions)
    if (o.name && o.val == c) return std::string("--") + o.name;
  return std::string("-") + static_cast<char>(c);
}

// A word that names a setting on or off (auto, no, yes, off, ...), never a file.
bool is_switch_word(std::string_view w) {
  for (const char* s : {"auto", "no", "yes", "on", "off", "true", "false", "none", "never", "always"})
    if (w == s) return true;
  return false;
}

// The options that only mean something to --encipher and --decipher.
std::string transform_option_given(const Options& o) {
  if (o.plain_alphabet) return "--plain-alphabet";
  if (o.alphabet_word) return "--alphabet-word";
  if (o.plain_alphabet_word) return "--plain-alphabet-word";
  if (o.indicator) return "--indicator";
  return {};
}

// The options that only mean something when a ciphertext is broken.
std::string solving_option_given(const Options& o) {
  if (o.key_word) return "--key";
  if (o.key_len_given) return "--key-length";
  if (o.alphabet) return "--alphabet";
  if (o.alphabet_out) return "--alphabet-out";
  if (o.model) return "--model";
  if (o.word_model) return "--word-model";
  if (o.seed) return "--seed";
  if (o.top_given) return "--top";
  if (o.effort_given) return "--effort";
  if (o.json) return "--json";
  if (o.csv) return "--csv";
  if (o.no_plain) return "--no-plain";
  if (o.plain) return "--output";
  if (o.output_dir) return "--output-dir";
  if (o.force) return "--force";
  if (o.progress) return "--progress";
  if (o.report) return "--report";
  if (o.output_encoding) return "--output-encoding";
  if (o.time_limit) return "--time-limit";
  if (!o.cribs.empty()) return "--crib";
  if (o.cipher_given) return "--cipher";
  if (o.encipher) return "--encipher";
  if (o.decipher) return "--decipher";
  if (const std::string s = transform_option_given(o); !s.empty()) return s;
  return {};
}

// The options that only mean something to a search, for --encipher and --decipher.
std::string search_option_given(const Options& o) {
  if (o.key_len_given) return "--key-length";
  if (o.alphabet_out) return "--alphabet-out";
  if (o.word_model) return "--word-model";
  if (o.word_breaks) return "--word-breaks";
  if (o.seed) return "--seed";
  if (o.threads > 0) return "--threads";
  if (o.top_given) return "--top";
  if (o.effort_given) return "--effort";
  if (o.json) return "--json";
  if (o.csv) return "--csv";
  if (o.no_plain) return "--no-plain";
  if (o.output_dir) return "-o DIR/ (--output-dir)";
  if (o.force) return "--force";
  if (o.progress) return "--progress";
  if (o.report) return "--report";
  if (o.train) return "--train";
  if (o.model_out) return "--model-out";
  if (o.time_limit) return "--time-limit";
  if (!o.cribs.empty()) return "--crib";
  return {};
}

// --encipher or --decipher: one INPUT at most, the key and exactly the alphabets that the
// cipher keys.
std::string check_transform(const Options& o, const std::vector<std::string>& operands) {
  const char* mode = o.encipher ? "--encipher" : "--decipher";
  if (o.encipher && o.decipher) return tr("--encipher and --decipher exclude each other");
  if (const std::string s = search_option_given(o); !s.empty())
    return fill(tr("%1 has no meaning with %2"), {s, mode});
  if (operands.size() > 1)
    return fill(tr("%1 reads one INPUT, but %2 are given"), {mode, std::to_string(operands.size())});
  if (o.language && o.model) return tr("--language and --model both name the model");
  const CipherRule& rule = cipher_rule(o.cipher_kind.value_or(kDefaultTransformCipher));
  const std::string name(rule.name);
  if (o.key_word && o.indicator) return tr("--key and --indicator both name the key; give one");
  if (o.indicator && !has_indicator(rule))
    return fill(tr("--indicator names the key of a Quagmire, not of %1; give --key"), {name});
  if (!o.key_word && !o.indicator)
    return has_indicator(rule) ? fill(tr("%1 needs the key: --key WORD or --indicator WORD"), {mode})
                               : fill(tr("%1 needs the key: --key WORD"), {mode});
  if (o.alphabet && o.alphabet_word) return tr("--alphabet and --alphabet-word both name the ciphertext alphabet");
  if (o.plain_alphabet && o.plain_alphabet_word)
    return tr("--plain-alphabet and --plain-alphabet-word both name the plaintext alphabet");
  const char* cipher_given = o.alphabet ? "--alphabet" : o.alphabet_word ? "--alphabet-word" : nullptr;
  const char* plain_given = o.plain_alphabet ? "--plain-alphabet" : o.plain_alphabet_word ? "--plain-alphabet-word" : nullptr;
  if (rule.one_alphabet) {
    if (plain_given)
      return fill(tr("%1 keys one alphabet for both sides: give it with --alphabet or --alphabet-word, not %2"),
                  {name, plain_given});
    if (!cipher_given) return fill(tr("%1 needs its alphabet: --alphabet A or --alphabet-word WORD"), {name});
    return {};
  }
  if (rule.cipher_keyed && !cipher_given)
    return fill(tr("%1 needs the ciphertext alphabet: --alphabet A or --alphabet-word WORD"), {name});
  if (!rule.cipher_keyed && cipher_given)
    return fill(tr("%1 keys no ciphertext alphabet, so %2 has no meaning with it"), {name, cipher_given});
  if (rule.plain_keyed && !plain_given)
    return fill(tr("%1 needs the plaintext alphabet: --plain-alphabet A or --plain-alphabet-word WORD"), {name});
  if (!rule.plain_keyed && plain_given)
    return fill(tr("%1 keys no plaintext alphabet, so %2 has no meaning with it"), {name, plain_given});
  return {};
}

// The first file name given as the empty string: no file has that name.
std::string empty_name(const Options& o, const std::vector<std::string>& operands) {
  const std::pair<const char*, const std::optional<std::string>*> named[] = {
      {"--alphabet", &o.alphabet}, {"--alphabet-out", &o.alphabet_out}, {"--model", &o.model},
      {"--word-model", &o.word_model}, {"--model-out", &o.model_out}, {"--report", &o.report}, {"--output", &o.plain},
      {"--output-dir", &o.output_dir}, {"--plain-alphabet", &o.plain_alphabet}};
  for (const auto& [what, value] : named)
    if (*value && (*value)->empty()) return what;
  for (const std::string& t : operands)
    if (t.empty()) return o.train ? "TEXT" : "CIPHER";
  return {};
}

// What is wrong with the letters of --alphabet-letters, as the user is told.
std::string letters_fault_message(const ngram::LettersParse& p) {
  std::string c;
  put_utf8(c, p.character);
  switch (p.fault) {
    case ngram::LettersFault::none: break;
    case ngram::LettersFault::not_utf8: return tr("--alphabet-letters takes letters in UTF-8");
    case ngram::LettersFault::blank: return tr("--alphabet-letters holds a blank or a control character");
    case ngram::LettersFault::not_letter: return fill(tr("--alphabet-letters holds %1, which is no letter"), {in_quotes(c)});
    case ngram::LettersFault::twice: return fill(tr("--alphabet-letters holds the letter %1 twice"), {in_quotes(c)});
    case ngram::LettersFault::count:
      return fill(tr("--alphabet-letters takes %1 to %2 letters, not %3"),
                  {std::to_string(ngram::kMinAlphabet), std::to_string(ngram::kMaxAlphabet), std::to_string(p.count)});
  }
  return {};
}

std::string check(const Options& o, const std::vector<std::string>& operands) {
  if (const std::string what = empty_name(o, operands); !what.empty())
    return fill(tr("%1 is an empty file name"), {what});
  if (o.encipher || o.decipher) return check_transform(o, operands);
  if (o.train) {
    if (!o.model_out) return tr("--train needs --model-out FILE");
    if (operands.empty()) return tr("--train needs at least one TEXT");
    if (const std::string s = solving_option_given(o); !s.empty()) return fill(tr("%1 has no meaning with --train"), {s});
    if (o.language && o.alphabet_letters) return tr("--language and --alphabet-letters both name the alphabet");
    return {};
  }
  if (o.model_out) return tr("--model-out is only for --train");
  if (const std::string s = transform_option_given(o); !s.empty())
    return fill(tr("%1 is only for --encipher and --decipher"), {s});
  if (o.alphabet_letters) return tr("--alphabet-letters is only for --train");
  if (o.language && o.model) return tr("--language and --model both name the model");
  if (o.word_model && o.word_breaks == false) return tr("--word-model and --word-breaks no exclude each other");
  if (operands.empty()) return tr("missing CIPHER");
  std::size_t from_stdin = 0;
  for (const std::string& c : operands) from_stdin += c == "-";
  if (from_stdin > 1) return tr("standard input '-' is given more than once");
  const bool several = operands.size() > 1;
  if (o.plain && several)
    return fill(tr("-o %1 names one file, but %2 ciphertexts are given; name a folder with -o DIR/ or --output-dir DIR"),
                {in_quotes(*o.plain), std::to_string(operands.size())});
  if (several && o.report)
    return fill(tr("--report writes the page of one ciphertext, but %1 are given"), {std::to_string(operands.size())});
  if (several && o.alphabet_out)
    return fill(tr("--alphabet-out writes the alphabet of one ciphertext, but %1 are given"),
                {std::to_string(operands.size())});
  if (o.json && o.csv) return tr("--json and --csv both want standard output");
  if (o.no_plain && !o.json) return tr("--no-plain is only for --json");
  if (o.force && !o.output_dir) return tr("--force is only for an output folder (-o DIR/ or --output-dir DIR)");
  const bool plain_to_stdout = o.plain && *o.plain == "-";
  const bool report_to_stdout = o.report && *o.report == "-";
  const bool alphabet_to_stdout = o.alphabet_out && *o.alphabet_out == "-";
  const char* table = o.json ? "--json" : o.csv ? "--csv" : nullptr;
  if (table && report_to_stdout) return fill(tr("%1 and --report - both want standard output"), {table});
  if (plain_to_stdout && (table || report_to_stdout))
    return fill(tr("%1 and -o - both want standard output"), {table ? table : "--report -"});
  if (alphabet_to_stdout && (table || report_to_stdout))
    return fill(tr("%1 and --alphabet-out - both want standard output"), {table ? table : "--report -"});
  if (alphabet_to_stdout && !o.plain && !o.output_dir)
    return tr("--alphabet-out - and the plaintext both want standard output; name a file with -o FILE");
  if (alphabet_to_stdout && plain_to_stdout) return tr("--alphabet-out - and -o - both want standard output");
  if (o.alphabet && o.alphabet_out && *o.alphabet == *o.alphabet_out)
    return tr("--alphabet-out names the alphabet file given");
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
          return fail(fill(tr("--key-length takes N or A-B with 1 <= A <= B <= 64, not %1"), {in_quotes(arg)}));
        o.key_len_given = true;
        break;
      case 'a': o.alphabet = std::string(arg); break;
      case opt_alphabet_out: o.alphabet_out = std::string(arg); break;
      case 'm': o.model = std::string(arg); break;
      case opt_train: o.train = true; break;
      case opt_model_out: o.model_out = std::string(arg); break;
      case 's': {
        std::uint64_t seed = 0;
        if (!parse_number(arg, seed)) return fail(fill(tr("--seed takes a number from 0 to 18446744073709551615, not %1"), {in_quotes(arg)}));
        o.seed = seed;
        break;
      }
      case 'j':
        if (!parse_number(arg, o.threads) || o.threads < 1 || o.threads > 1024)
          return fail(fill(tr("--threads takes a number from 1 to 1024, not %1"), {in_quotes(arg)}));
        break;
      case opt_top:
        if (!parse_number(arg, o.top) || o.top < 1 || o.top > kMaxTop)
          return fail(fill(tr("--top takes a number from 1 to %1, not %2"), {std::to_string(kMaxTop), in_quotes(arg)}));
        o.top_given = true;
        break;
      case opt_effort: {
        // A plain decimal number: no sign, exponent, "inf" or "nan".
        const bool plain = !arg.empty() && arg.find_first_not_of("0123456789.") == std::string_view::npos;
        const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), o.effort);
        if (!plain || ec != std::errc() || end != arg.data() + arg.size() || o.effort < kMinEffort ||
            o.effort > kMaxEffort)
          return fail(fill(tr("--effort takes a number from 0.1 to 100, not %1"), {in_quotes(arg)}));
        o.effort_given = true;
        break;
      }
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
      case 'o':
        // A name that ends with a slash, or a folder that exists, is where the plaintexts go.
        if (!arg.empty() && (arg.back() == '/' || file_id(std::string(arg)).folder)) {
          if (o.output_dir) return fail(tr("-o and --output-dir both name the output folder"));
          o.output_dir = std::string(arg);
        } else {
          o.plain = std::string(arg);
        }
        break;
      case opt_output_dir:
        if (o.output_dir) return fail(tr("-o and --output-dir both name the output folder"));
        o.output_dir = std::string(arg);
        break;
      case opt_force: o.force = true; break;
      case opt_csv: o.csv = true; break;
      case opt_no_plain: o.no_plain = true; break;
      case opt_cipher:
        if (arg == "auto") {
          o.cipher_kind.reset();
        } else if (const auto kind = cipher_named(arg)) {
          o.cipher_kind = kind;
        } else {
          return fail(fill(tr("--cipher takes one of %1, not %2"), {cipher_names(), in_quotes(arg)}));
        }
        o.cipher_given = true;
        break;
      case opt_encipher: o.encipher = true; break;
      case opt_decipher: o.decipher = true; break;
      case opt_plain_alphabet: o.plain_alphabet = std::string(arg); break;
      case opt_alphabet_word: o.alphabet_word = std::string(arg); break;
      case opt_plain_alphabet_word: o.plain_alphabet_word = std::string(arg); break;
      case opt_indicator: o.indicator = std::string(arg); break;
      case opt_language:
        o.language = ngram::parse_language(arg);
        if (!o.language) return fail(fill(tr("--language takes one of ru, ru33, en, not %1"), {in_quotes(arg)}));
        break;
      case opt_alphabet_letters: {
        const ngram::LettersParse p = ngram::parse_letters(arg);
        if (!p.ok()) return fail(letters_fault_message(p));
        o.alphabet_letters = p.letters;
        break;
      }
      case opt_time_limit: {
        // A plain positive decimal number of seconds, at most a year.
        double seconds = 0;
        const bool plain = !arg.empty() && arg.find_first_not_of("0123456789.") == std::string_view::npos;
        const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), seconds);
        if (!plain || ec != std::errc() || end != arg.data() + arg.size() || !(seconds > 0) || seconds > kMaxTimeLimit)
          return fail(fill(tr("--time-limit takes a number of seconds above 0, at most %1, not %2"),
                           {std::to_string(static_cast<long long>(kMaxTimeLimit)), in_quotes(arg)}));
        o.time_limit = seconds;
        break;
      }
      case opt_crib: o.cribs.emplace_back(arg); break;
      case opt_word_model: o.word_model = std::string(arg); break;
      case opt_word_breaks: {
        // The value may follow as the next word (--word-breaks no), which is then taken when
        // it is one that only a value of this kind would be, so that a wrong one is told.
        std::string_view value = optarg ? arg : std::string_view("auto");
        if (!optarg && optind < argc && is_switch_word(argv[optind])) value = argv[optind++];
        if (value != "auto" && value != "no")
          return fail(fill(tr("--word-breaks takes auto or no, not %1"), {in_quotes(value)}));
        o.word_breaks = value == "auto";
        break;
      }
      case 'q': o.quiet = true; break;
      case 'h': r.action = Action::help; return r;
      case 'V': r.action = Action::version; return r;
      case ':': return fail(fill(tr("option %1 needs a value"), {argv[optind - 1]}));
      default: {
        // getopt_long leaves the unknown option in argv[optind - 1] for a long option and
        // in optopt for a short one.
        const std::string_view bad = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        if (!bad.starts_with("--")) return fail(fill(tr("unknown option %1"), {in_quotes(std::string("-") + static_cast<char>(optopt))}));
        const std::string_view name = bad.substr(0, bad.find('='));
        if (optopt != 0 && name.size() < bad.size()) return fail(fill(tr("option %1 takes no value"), {in_quotes(name)}));
        return fail(fill(tr("unknown or ambiguous option %1"), {in_quotes(name)}));
      }
    }
  }
  std::vector<std::string> operands(argv + optind, argv + argc);
  if (std::string e = check(o, operands); !e.empty()) return fail(std::move(e));
  if (o.train) {
    o.texts = operands;
  } else if ((o.encipher || o.decipher) && operands.empty()) {
    o.ciphers = {"-"};
    o.cipher = "-";
  } else {
    o.ciphers = operands;
    o.cipher = operands[0];
  }
  return r;
}

std::string output_name(const std::string& dir, const std::string& cipher) {
  std::string base = cipher == "-" ? std::string("stdin.txt") : cipher;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (const auto slash = base.rfind('/'); slash != std::string::npos) base = base.substr(slash + 1);
  return dir + (dir.ends_with('/') ? "" : "/") + base;
}

std::string help_text() {
  // One message a paragraph or an option, so that a translation follows each change.
  const char* const parts[] = {
      tr("Usage: morvane-solve [OPTIONS] CIPHER...\n"
         "       morvane-solve --train --model-out FILE TEXT...\n"
         "       morvane-solve --encipher|--decipher --key KEY [OPTIONS] [INPUT]\n"
         "Break a Vigenere cipher with a mixed 32-letter alphabet on Russian text from\n"
         "the ciphertext alone, scoring whole decipherments by Russian letter statistics.\n"),
      "\n",
      tr("Every CIPHER is a ciphertext, read in UTF-8, Windows-1251, KOI8-R or code\n"
         "page 866, as detected ('-' for standard input, at most once). The letters\n"
         "are the Russian ones in either case, YO counting as YE; every other\n"
         "character stays where it is. The plaintext keeps the layout and letter case\n"
         "of the ciphertext.\n"),
      "\n",
      tr("Several CIPHERs are solved one after another, each as a run of its own.\n"
         "Their plaintexts go to standard output one after another, each under a line\n"
         "'==> CIPHER <==', or into a folder with -o DIR/. The error stream gets a line\n"
         "for each and a table at the end.\n"),
      "\n",
      tr("What is known:\n"),
      tr("  -k, --key WORD         the key word (letters only)\n"),
      tr("  -l, --key-length N|A-B the key length, or the lengths to try (default 1-16\n"
         "                         for the ciphers of keyed alphabets, up to 64 as far as\n"
         "                         the text allows for the others)\n"),
      tr("  -a, --alphabet A       the mixed alphabet: the file A (the 32 bytes of code\n"
         "                         page 866 that morvane e/k read, or the 32 letters in any\n"
         "                         of the four encodings), or else the 32 letters typed\n"),
      tr("      --crib WORD[@N]    a word of the plaintext (may be given again), at\n"
         "                         letter N of the text (from 1, letters only) or, without\n"
         "                         @N, anywhere\n"),
      tr("  -m, --model FILE       the n-gram model (default: russian.model in\n"
         "                         $MORVANE_DATA_DIR (or $MORVANE_DICT_DIR), then in the\n"
         "                         installed data folder)\n"),
      tr("      --language L       the bundled model of the language L: ru (Russian, YO\n"
         "                         as YE; the default), ru33 (Russian, YO a letter of its\n"
         "                         own) or en (English); the text, keys and cribs are read\n"
         "                         in its letters (--alphabet files and --report hold the\n"
         "                         32 Russian letters only)\n"),
      "\n",
      tr("What to write:\n"),
      tr("  -o, --output FILE      write the plaintext of the one CIPHER to FILE ('-':\n"
         "                         standard output, the default)\n"),
      tr("  -o DIR/, --output-dir DIR\n"
         "                         write each plaintext into the folder DIR, under the\n"
         "                         CIPHER's base name (standard input: stdin.txt); -o takes\n"
         "                         a name ending in '/' or a folder that exists as DIR\n"),
      tr("      --force            let files already in DIR be replaced (without it such\n"
         "                         an input is refused with status 8)\n"),
      tr("      --alphabet-out FILE  write the alphabet found to FILE (32 bytes; '-':\n"
         "                         standard output, with -o FILE given); one CIPHER only\n"),
      tr("      --json             print one JSON object a CIPHER on standard output, a\n"
         "                         line each, the plaintext in it as \"plain\"\n"),
      tr("      --no-plain         leave the plaintext out of the JSON objects\n"),
      tr("      --csv              print a table on standard output: a header row, then\n"
         "                         a row a CIPHER (RFC 4180)\n"),
      tr("      --report FILE      write an HTML page with the statistics of the break\n"
         "                         ('-': standard output); one CIPHER only\n"),
      tr("      --top N            list the N best candidates (length, key, score)\n"),
      tr("      --effort X         search X times as hard as by default (0.1 to 100;\n"
         "                         the same seed gives the same result)\n"),
      tr("      --time-limit S     end the search of each CIPHER after S seconds and go\n"
         "                         on with the best found by then (status 9 when no\n"
         "                         search had ended)\n"),
      tr("      --encoding E       read CIPHER as E (utf8, cp1251, koi8-r or cp866), not\n"
         "                         as detected\n"),
      tr("      --output-encoding E  write the plaintext in E (one of the four; default:\n"
         "                         the input's)\n"),
      tr("      --progress         show the progress line also when the error stream\n"
         "                         is not a terminal\n"),
      tr("  -q, --quiet            print no summary, no table and no progress, only\n"
         "                         errors\n"),
      "\n",
      tr("How to search:\n"),
      tr("  -s, --seed N           seed of the search (default: drawn, and shown); one\n"
         "                         seed gives one result for any number of threads\n"),
      tr("  -j, --threads N        threads to search with (default: every core)\n"),
      tr("      --word-breaks auto|no\n"
         "                         auto (the default): where the text keeps the breaks\n"
         "                         between its words (not groups of one size), score the\n"
         "                         plaintext with them by the word model; no: by the\n"
         "                         letters alone\n"),
      tr("      --word-model FILE  the model of the letters and the word break to score\n"
         "                         them with (one of the model's alphabet, as --train\n"
         "                         --word-breaks makes); default: the bundled one of the\n"
         "                         language beside the model, such as russian-words.model;\n"
         "                         none with --model\n"),
      "\n",
      tr("Enciphering and deciphering with a known key (no search):\n"),
      tr("      --encipher         encipher INPUT (default: standard input) with the key\n"
         "      --decipher         decipher INPUT with the key; both keep every character\n"
         "                         that is no letter, the line ends and the letter case,\n"
         "                         and write to -o FILE or standard output\n"),
      tr("      --cipher NAME      the cipher: vigenere, beaufort, variant, gronsfeld,\n"
         "                         porta, quagmire1, quagmire2, quagmire3, quagmire4,\n"
         "                         vigenere-autokey, beaufort-autokey, or auto (the\n"
         "                         default; to encipher and decipher it is quagmire2)\n"),
      tr("      --plain-alphabet A the plaintext alphabet of quagmire1 and quagmire4, as\n"
         "                         --alphabet takes one; --alphabet is the ciphertext\n"
         "                         alphabet of quagmire2 and quagmire4, quagmire3's one\n"),
      tr("      --alphabet-word WORD, --plain-alphabet-word WORD\n"
         "                         those alphabets made from a key word: its letters,\n"
         "                         repeats dropped, then the rest in alphabetical order\n"),
      tr("      --indicator WORD   a Quagmire's key by its indicator, the cipher letters\n"
         "                         that the plaintext alphabet's first letter becomes\n"),
      tr("  The key (--key) is up to 64 letters, each shifting by its place in the\n"
         "  alphabet (the first by 0); a gronsfeld key is up to 64 digits 0-9. See\n"
         "  CIPHERS in morvane-solve(1).\n"),
      "\n",
      tr("Training:\n"),
      tr("      --train            build a model from the TEXT files (cp866 or UTF-8)\n"),
      tr("      --model-out FILE   where --train writes the model ('-': standard output)\n"),
      tr("      --word-breaks      with --train: a model of the letters and the word break\n"
         "                         (a run of other characters between two letters), for\n"
         "                         --word-model\n"),
      tr("      --language L       with --train: the alphabet of the model (ru, ru33, en;\n"
         "                         default ru)\n"),
      tr("      --alphabet-letters S  with --train: a model of the letters S (2 to 40\n"
         "                         different letters in UTF-8, in their order), any\n"
         "                         other character of the TEXTs dropped\n"),
      "\n",
      tr("  -h, --help             show this help and exit\n"),
      tr("  -V, --version          show the version and exit\n"),
      "\n",
      tr("Exit status:\n"
         "  0  solved: the best solution looks like Russian\n"
         "  1  no confident solution (the outputs are written all the same)\n"
         "  2  bad command line, or options that conflict\n"
         "  3  the ciphertext holds no letters, or too few\n"
         "  4  the model is missing or damaged\n"
         "  5  a key word that is not letters, or an alphabet file that is not 32\n"
         "     different letters\n"
         "  6  an output file is one of the input files\n"
         "  7  a file could not be read or written, or the input changed while read,\n"
         "     or the run ran out of memory or threads\n"
         "  8  the plaintext's file in the output folder exists already (see --force)\n"
         "  9  the time limit ended the search before any search had ended\n"
         " 10  the text is not valid UTF-8, and the model's alphabet (not Cyrillic,\n"
         "     such as English) is read in UTF-8 only\n"),
      tr("Several CIPHERs end with the highest of their statuses. A bad command line,\n"
         "model, key or alphabet stops the run at once; any other failure of one\n"
         "CIPHER is reported and the others go on.\n"),
      tr("Every file is written whole or not at all: the outputs of a CIPHER are put in\n"
         "place together, only when all of them are complete. A run ended by a signal\n"
         "(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, ...) ends by that\n"
         "signal and leaves the files of the CIPHER being solved as they were; a\n"
         "signal ignored when the run starts stays ignored.\n"),
  };
  std::string text;
  for (const char* p : parts) text += p;
  return text;
}

std::string version_text() {
  return "morvane-solve (morvane) " MORVANE_VERSION "\n";
}

}  // namespace morvane::solver
