// Breaking a ciphertext, as a sequence of steps: the inputs checked before anything is
// written, the first pass over the text, the search, the second pass into the outputs,
// the summary, and the commit that puts every output in place only when all are whole.
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "ngram/family.h"
#include "ngram/key_margins.h"
#include "ngram/model.h"
#include "ngram/solver.h"
#include "platform/atomic_file.h"
#include "platform/cp866.h"
#include "platform/messages_locale.h"
#include "platform/file_id.h"
#include "platform/messages_locale.h"
#include "platform/read_file.h"
#include "platform/signals.h"
#include "platform/system.h"
#include "solver/cipher_spec.h"
#include "solver/decipher_stream.h"
#include "solver/input.h"
#include "solver/keyword_alphabet.h"
#include "solver/language_words.h"
#include "solver/key_word.h"
#include "solver/messages.h"
#include "solver/model_path.h"
#include "solver/progress.h"
#include "solver/report.h"
#include "solver/run.h"
#include "solver/scan.h"
#include "solver/summary.h"
#include "solver/verdict.h"

#ifndef MORVANE_VERSION
#define MORVANE_VERSION "unknown"
#endif

namespace morvane::solver {

namespace {

// How much of the text's start the report shows, in bytes of the input.
constexpr std::size_t kPreviewBytes = 64 * 1024;

// A candidate's preview: its characters, and the bytes of the input deciphered for it.
constexpr std::size_t kPreviewCharacters = 60;
constexpr std::size_t kCandidateBytes = 4096;

// The largest dictionary read: the real ones hold under 3 MB.
constexpr long long kMaxDictionaryBytes = 64ll << 20;

// The outcome of the ciphertext being solved: its failure's message is kept there too.
SolveOutcome* g_outcome = nullptr;

void fail(const std::string& message) {
  if (g_outcome) g_outcome->message = message;
  complain(message);
}

void fail_usage(const std::string& message) {
  if (g_outcome) g_outcome->message = message;
  usage_error(message);
}

std::uint64_t drawn_seed() {
  std::random_device rd;
  return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

std::string shown(const std::string& utf8, Encoding e) { return e == Encoding::utf8 ? utf8 : utf8_to_cp866(utf8); }

// The letters as messages name them, in the encoding the messages use.
std::string letters_note(Encoding e) { return shown("А..Я, either case, Ё as Е", e); }

Status alphabet_error(const std::string& operand, const AlphabetLoad& a) {
  if (a.fault == AlphabetFault::unreadable) {
    fail(fill(tr("cannot read the alphabet file %1: %2"), {in_quotes(operand), error_text(a.error)}));
    return Status::io_error;
  }
  const std::string what = a.from_file ? fill(tr("the alphabet file %1"), {in_quotes(operand)})
                                       : fill(tr("the alphabet %1"), {in_quotes(operand)});
  fail(fill(tr("%1 (read as %2): %3"), {what, encoding_name(a.encoding), alphabet_fault_text(a)}));
  return Status::bad_key;
}

// One output file of a run, written whole or not at all.
struct Output {
  std::string what;  // as messages name it
  std::optional<std::string> name;  // as given; nothing when not asked for
  AtomicFile file;
};

bool write_stdout(std::string_view bytes) {
  if (write_all(kStandardOutput, bytes)) return true;
  fail(fill(tr("cannot write to standard output: %1"), {error_text(errno)}));
  return false;
}

// The solution as shown: in the rotation whose key word the dictionary holds (when the
// key and the alphabet were both free to turn), each candidate in its own, judged on its
// own by `confident` (its score -> the verdict).
struct Shown {
  ngram::Candidate best;
  std::vector<double> confidence;  // per position of best.alphabet
  Rotation rotation;
  std::vector<ShownCandidate> top;
  std::vector<ngram::Candidate> top_keys;  // the candidates' keys and alphabets, as shown
};

// The engine's alphabet of the 32 letters the files hold, and the files' of the engine's.
ngram::Alphabet engine_alphabet(const AlphabetArray& a) {
  ngram::Alphabet out{};
  std::copy(a.begin(), a.end(), out.begin());
  return out;
}
AlphabetArray file_alphabet(const ngram::Alphabet& a) {
  AlphabetArray out{};
  std::copy_n(a.begin(), kLetters, out.begin());
  return out;
}

// A candidate's key and alphabet of the 32 letters turned together (base/cipher.h).
void rotate_candidate(ngram::Candidate& c, int r) {
  AlphabetArray a = file_alphabet(c.alphabet);
  rotate(c.key, a, r);
  c.alphabet = engine_alphabet(a);
}

// `turns`: the rotations the key may be shown in (32 for today's cipher with nothing given;
// 1 for a key that cannot turn, which is only looked up; 0 for no look-up).
Shown shown(const ngram::SolveResult& result, int turns, const std::function<bool(double)>& confident,
            const TextLetters& letters) {
  const bool rotatable = turns > 1;
  const int n = letters.size();
  Shown v;
  v.best = result.best;
  v.confidence.assign(result.confidence.begin(), result.confidence.begin() + n);
  std::vector<Rotation> rotations;
  if (turns > 0) {
    std::vector<std::vector<int>> keys{result.best.key};
    for (const ngram::Candidate& c : result.top) keys.push_back(c.key);
    rotations = choose_rotations(keys, turns);
    v.rotation = rotations[0];
  }
  if (rotatable) {
    const int turn = v.rotation.shift;
    rotate_candidate(v.best, turn);
    for (int q = 0; q < kLetters; ++q)
      v.confidence[static_cast<std::size_t>(q)] = result.confidence[static_cast<std::size_t>((q + turn) % kLetters)];
  }
  for (std::size_t i = 0; i < result.top.size(); ++i) {
    ngram::Candidate c = result.top[i];
    if (rotatable) rotate_candidate(c, rotations[i + 1].shift);
    const std::vector<int> alphabet(c.alphabet.begin(), c.alphabet.begin() + n);
    v.top.push_back({c.key_len, letters.text(c.key, Encoding::utf8), c.score, confident(c.score), {},
                     letters.text(alphabet, Encoding::utf8)});
    v.top_keys.push_back(std::move(c));
  }
  return v;
}

// A candidate's preview from the start of its decipherment (UTF-8): the first
// kPreviewCharacters characters from its first one that is no blank, on one line (a line
// end or a tab becomes a blank, a carriage return is dropped), no blanks at its end.
std::string first_line(const std::string& utf8) {
  std::string line;
  std::size_t characters = 0;
  for (const char ch : utf8) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool lead = (c & 0xC0) != 0x80;
    if (c == '\r' || (line.empty() && (c == ' ' || c == '\n' || c == '\t' || !lead))) continue;
    if (lead && characters++ == kPreviewCharacters) break;
    line += c == '\n' || c == '\t' ? ' ' : ch;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The result for a key and an alphabet both given (the straight one when none is): nothing
// to search, only the figures of that decipherment, so that any number of letters will do.
ngram::SolveResult known_solution(const ngram::Model& model, const ngram::Letters& sample, CipherKind cipher,
                                  const std::vector<int>& key, const std::optional<AlphabetArray>& alphabet) {
  ngram::SolveResult r;
  const int n = model.alphabet_size();
  r.best.cipher = cipher;
  r.best.letters = n;
  r.best.key_len = static_cast<int>(key.size());
  r.best.key = key;
  r.best.alphabet = alphabet ? engine_alphabet(*alphabet) : ngram::straight_alphabet(n);
  r.best.plain_alphabet = ngram::straight_alphabet(n);
  r.best.score = model.score(ngram::decipher_candidate(r.best, sample));
  r.top.push_back(r.best);
  r.ic = ngram::periodic_ic(sample);
  r.lengths.push_back({r.best.key_len, r.best.score, 0, 0});
  r.course.push_back(r.best.score);
  r.letters_used = sample.size();
  return r;
}

// What the steps of one run share.
struct Run {
  Run(const Options& options, const SolvePlan& p) : o(options), plan(p) {}
  const Options& o;
  const SolvePlan& plan;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  Encoding said = Encoding::utf8;  // the encoding of the messages: UTF-8, converted as written
  std::optional<std::vector<int>> key;
  std::string model_file;
  std::optional<AlphabetArray> alphabet;
  std::optional<std::array<int, kLetters>> known_alphabet;  // a partial alphabet: -1 where unknown
  std::vector<ngram::Crib> cribs;
  std::vector<std::string> crib_words;  // each crib's letters, UTF-8 capitals
  bool time_limited = false;  // the time limit cut the search
  ngram::Model model;
  std::string word_model_file;  // the model of letters and word breaks to load; empty: none
  std::optional<ngram::Model> word_model;  // loaded when the text's breaks are worth scoring
  std::optional<TextLetters> text_letters;  // the model's letters, as the text is read in them
  Input input;
  Scanner scanner{ngram::kMaxSampleLetters};
  std::string input_name;
  Encoding in_enc = Encoding::utf8, out_enc = Encoding::utf8;
  const LetterScan* letters = nullptr;
  bool search = true;
  bool plain_to_stdout = false;
  bool report_to_stdout = false;
  bool alphabet_to_stdout = false;
  Output plain{"-o", {}, {}}, alphabet_out{"--alphabet-out", {}, {}}, report{"--report", {}, {}};
  ngram::SolveOptions so;
  ngram::SolveResult result;
  ngram::Verdict verdict;
  CipherKind found_as = CipherKind::quagmire2;  // the cipher whose search found the result
  std::vector<ngram::CipherTrial> tried;        // the ciphers searched, in order
  Summary s;
  Shown shown_solution;
  std::optional<DecipherStream> plain_stream;
  std::string html;
  std::string json_plain;  // the plaintext in UTF-8, for the JSON
};

// The key word given, in the letters of `letters`, and what it implies.
std::optional<Status> read_key_word(Run& run, const TextLetters& letters) {
  const Options& o = run.o;
  if (!o.key_word) return std::nullopt;
  int n = 0;
  if (o.cipher_kind || !letters.russian32()) {
    // A named cipher reads its key by its own rule: Gronsfeld's digits, and keys longer
    // than the mixed-alphabet searches take for the ciphers of straight alphabets.
    const CipherRule& rule = cipher_rule(o.cipher_kind.value_or(CipherKind::quagmire2));
    KeyRead read = read_key(rule, *o.key_word, letters);
    // With no cipher named, digits are no key at all.
    if (!o.cipher_kind && read.fault == KeyFault::digits_for_letters) read.fault = KeyFault::not_letters;
    if (read.fault != KeyFault::none) {
      fail(key_fault_text(rule, "--key", *o.key_word, read, letters));
      return Status::bad_key;
    }
    run.key = read.key;
    n = static_cast<int>(read.key.size());
    const int longest = !o.cipher_kind || rule.plain_keyed || rule.cipher_keyed ? kMaxKeyLen : ngram::kMaxFamilyKeyLen;
    if (n > longest) {
      fail(fill(tr("the key word has %1 letters; keys go up to %2"), {std::to_string(n), std::to_string(longest)}));
      return Status::bad_key;
    }
  } else {
    run.key = parse_key_word(*o.key_word);
    if (!run.key) {
      fail("the key word " + in_quotes(*o.key_word) + " is not letters (" + letters_note(run.said) + ")");
      return Status::bad_key;
    }
    n = static_cast<int>(run.key->size());
    if (n > kMaxKeyLen) {
      fail(fill(tr("the key word has %1 letters; keys go up to %2"), {std::to_string(n), std::to_string(kMaxKeyLen)}));
      return Status::bad_key;
    }
  }
  if (o.key_len_given && (n < o.min_key_len || n > o.max_key_len)) {
    fail_usage(fill(tr("the key word has %1 letters, but --key-length says %2"),
                    {std::to_string(n), o.min_key_len == o.max_key_len
                                            ? std::to_string(o.min_key_len)
                                            : std::to_string(o.min_key_len) + "-" + std::to_string(o.max_key_len)}));
    return Status::usage;
  }
  return std::nullopt;
}

// True when the model, and with it the letters of the key, is known only once loaded: a
// model file named, or a language other than Russian of 32 letters.
bool key_waits_for_model(const Options& o) { return o.model || (o.language && *o.language != ngram::Language::ru); }

// The key word given in the 32 Russian letters, read before anything else; one in another
// alphabet waits for the model (load_inputs).
std::optional<Status> check_key_word(Run& run) {
  if (key_waits_for_model(run.o)) return std::nullopt;
  return read_key_word(run, russian_letters());
}

// The model's file, the dictionaries, and the rule that no output is an input, nor two
// outputs one file; all before anything is read whole or written.
std::optional<Status> check_files(Run& run) {
  const Options& o = run.o;
  const ngram::Language language = o.language.value_or(ngram::Language::ru);
  run.model_file = o.model ? *o.model : find_model(language);
  if (run.model_file.empty()) {
    std::string places;
    for (const std::string& p : model_places(language)) places += (places.empty() ? "" : ", ") + p;
    fail(fill(tr("no model: %1 is in none of %2; name one with --model FILE"), {model_name(language), places}));
    return Status::bad_model;
  }
  run.report_to_stdout = o.report && *o.report == "-";
  run.alphabet_to_stdout = o.alphabet_out && *o.alphabet_out == "-";
  run.plain_to_stdout = !o.json && !o.csv && !run.report_to_stdout && (!o.plain || *o.plain == "-");
  run.plain.name = o.plain && *o.plain != "-" ? o.plain : std::nullopt;
  run.alphabet_out.name = run.alphabet_to_stdout ? std::nullopt : o.alphabet_out;
  run.report.name = run.report_to_stdout ? std::nullopt : o.report;

  // The word model: the one named, else the bundled one of the language (none with --model;
  // none found is no fault, the letters alone are scored then).
  if (o.word_breaks.value_or(true))
    run.word_model_file = o.word_model ? *o.word_model : o.model ? std::string() : find_word_model(language);
  std::vector<NamedFile> outputs, inputs{{"CIPHER", o.cipher}, {"--model", run.model_file}};
  if (!run.word_model_file.empty()) inputs.push_back({"--word-model", run.word_model_file});
  for (const std::string& c : run.plan.all_inputs)
    if (c != o.cipher) inputs.push_back({"CIPHER", c});
  if (o.alphabet) inputs.push_back({"--alphabet", *o.alphabet});
  for (int n = 1; n <= kMaxKeyLen; ++n) {
    const std::string d = find_dictionary(n);
    if (d.empty()) continue;
    inputs.push_back({"dictionary", d});
    if (const long long size = regular_file_size(d); size > kMaxDictionaryBytes) {
      fail(fill(tr("the dictionary %1 holds %2 bytes; a dictionary is a list of words of at most 64 MB; nothing written"),
                {in_quotes(d), std::to_string(size)}));
      return Status::io_error;
    }
  }
  for (const Output* out : {&run.plain, &run.alphabet_out, &run.report})
    if (out->name) outputs.push_back({out->what, *out->name});
  if (run.plain_to_stdout || o.json || o.csv || run.report_to_stdout || run.alphabet_to_stdout)
    outputs.push_back({"standard output", "-"});
  if (const auto clash = output_that_is_input(outputs, inputs)) {
    const NamedFile& out = outputs[clash->first];
    const NamedFile& in = inputs[clash->second];
    if (out.name == "-" && g_outcome) g_outcome->stdout_is_input = true;
    // The output as given (standard output has no name), and the input named only where
    // its name differs.
    const std::string output = out.name == "-" ? std::string(tr("standard output"))
                                               : fill(tr("%1 %2"), {out.what, in_quotes(out.name)});
    const std::string input = in.what == "CIPHER"       ? std::string(tr("the ciphertext file"))
                              : in.what == "dictionary" ? std::string(tr("the dictionary file"))
                                                        : fill(tr("the %1 file"), {in.what});
    fail(in.name == out.name ? fill(tr("%1 is %2; nothing written"), {output, input})
                             : fill(tr("%1 is %2 %3; nothing written"), {output, input, in_quotes(in.name)}));
    return Status::output_is_input;
  }
  if (const auto clash = outputs_that_are_one(outputs)) {
    fail_usage(fill(tr("%1 and %2 name one file, %3"), {outputs[clash->first].what, outputs[clash->second].what,
                                                         in_quotes(outputs[clash->second].name)}));
    return Status::usage;
  }
  return std::nullopt;
}

// The alphabet file given, and the model.
std::optional<Status> load_inputs(Run& run) {
  const Options& o = run.o;
  if (o.alphabet) {
    const AlphabetLoad a = load_alphabet(*o.alphabet, terminal_encoding());
    if (a.fault != AlphabetFault::none) return alphabet_error(*o.alphabet, a);
    if (a.unknown == 0) {
      run.alphabet = a.alphabet;
    } else {
      std::array<int, kLetters> known{};
      for (int q = 0; q < kLetters; ++q)
        known[static_cast<std::size_t>(q)] =
            a.known[static_cast<std::size_t>(q)] ? a.alphabet[static_cast<std::size_t>(q)] : -1;
      run.known_alphabet = known;
    }
  }
  if (const ngram::ModelLoad m = ngram::load_model(run.model_file, run.model); m.status != ngram::ModelStatus::ok) {
    if (m.status == ngram::ModelStatus::missing)
      fail("cannot read the model " + in_quotes(run.model_file) + ": " +
               (m.error != 0 ? error_text(m.error) : m.message));
    else
      fail("the model " + in_quotes(run.model_file) + " is damaged: " + m.message);
    return Status::bad_model;
  }
  if (run.model.word_breaks()) {
    fail(fill(tr("the model %1 scores word breaks too; give it with --word-model FILE, and with --model a model of "
                 "letters alone"),
              {in_quotes(run.model_file)}));
    return Status::bad_model;
  }
  run.text_letters.emplace(run.model.alphabet());
  if (!run.text_letters->russian32()) {
    // Alphabet files and the report page hold the 32 Russian letters.
    const std::string letters = std::to_string(run.model.alphabet_size());
    if (o.alphabet) {
      fail(fill(tr("an alphabet file holds the 32 Russian letters, but the model %1 has %2 letters (%3); "
                   "break the cipher without --alphabet"),
                {in_quotes(run.model_file), letters, run.model.letters()}));
      return Status::bad_key;
    }
    if (o.report) {
      fail_usage(fill(tr("the report page shows the 32 Russian letters, but the model %1 has %2 letters; "
                         "leave out --report"),
                      {in_quotes(run.model_file), letters}));
      return Status::usage;
    }
  }
  if (key_waits_for_model(o))
    if (const std::optional<Status> failed = read_key_word(run, *run.text_letters)) return failed;
  run.scanner.set_letters(*run.text_letters);
  return std::nullopt;
}

// The first pass: the letters, the sample and the encoding.
std::optional<Status> read_first_pass(Run& run) {
  const Options& o = run.o;
  run.input_name = o.cipher == "-" ? std::string("standard input") : in_quotes(o.cipher);
  const std::string& input_name = run.input_name;
  if (const InputResult r = first_pass(o.cipher, run.input, run.scanner); r.fault != InputFault::none) {
    if (r.fault == InputFault::open)
      fail("cannot open " + input_name + ": " + error_text(r.error));
    else if (r.fault == InputFault::spool)
      fail("cannot keep a copy of " + input_name + " in a temporary file: " + error_text(r.error));
    else if (r.error == ESTALE)
      fail(input_name + " changed while it was read; nothing written");
    else
      fail("cannot read " + input_name + ": " + error_text(r.error));
    return Status::io_error;
  }
  if (!run.text_letters->cyrillic() && run.scanner.malformed() > 0) {
    fail(fill(tr("%1 is not valid UTF-8, and text in an alphabet that is not Cyrillic (%2) is read in UTF-8 only; nothing written"),
              {input_name, run.text_letters->note()}));
    return Status::bad_text;
  }
  run.in_enc = o.encoding.value_or(run.scanner.detected());
  // A plaintext shown on a terminal is for reading there: in the terminal's own encoding.
  const bool shown_on_terminal = run.plain_to_stdout && is_terminal(kStandardOutput);
  run.out_enc = o.output_encoding.value_or(shown_on_terminal ? terminal_encoding() : run.in_enc);
  const LetterScan& letters = run.scanner.letters(run.in_enc);
  run.letters = &letters;
  // Nothing is left to search once the key is given with every keyed alphabet of the
  // cipher named (today's cipher's alphabet when none is named).
  const bool straight_named =
      o.cipher_kind && !cipher_rule(*o.cipher_kind).plain_keyed && !cipher_rule(*o.cipher_kind).cipher_keyed;
  const bool one_keyed_named = !o.cipher_kind || *o.cipher_kind == CipherKind::quagmire2;
  run.search = !(run.key && (straight_named || (one_keyed_named && run.alphabet)));
  if (letters.letters == 0) {
    fail(input_name + " holds no letters (" + shown(run.text_letters->note(), run.said) + ", read as " +
             encoding_name(run.in_enc) + "); nothing written");
    return Status::too_few_letters;
  }
  if (run.search && letters.letters < ngram::kMinLetters) {
    fail(input_name + " holds " + std::to_string(letters.letters) + (letters.letters == 1 ? " letter" : " letters") +
             "; breaking the cipher needs at least " + std::to_string(ngram::kMinLetters) + "; nothing written");
    return Status::too_few_letters;
  }
  return std::nullopt;
}

// The word model, for a search of a text whose breaks look like those between words (one
// named with --word-model is read for any text searched, so that a wrong file is told):
// a model of the letters and the word break, of the model's alphabet.
std::optional<Status> load_word_model(Run& run) {
  const Options& o = run.o;
  if (run.word_model_file.empty() || !run.search) return std::nullopt;
  if (!o.word_model && !ngram::uses_word_breaks(run.letters->breaks)) return std::nullopt;
  const std::string name = in_quotes(run.word_model_file);
  ngram::Model& m = run.word_model.emplace();
  if (const ngram::ModelLoad l = ngram::load_model(run.word_model_file, m); l.status != ngram::ModelStatus::ok) {
    run.word_model.reset();
    if (l.status == ngram::ModelStatus::missing)
      fail(fill(tr("cannot read the word model %1: %2"), {name, l.error != 0 ? error_text(l.error) : l.message}));
    else
      fail(fill(tr("the word model %1 is damaged: %2"), {name, l.message}));
    return Status::bad_model;
  }
  if (!m.word_breaks()) {
    run.word_model.reset();
    fail(fill(tr("the word model %1 is a model of letters alone; a word model scores the word breaks too "
                 "(--train --word-breaks makes one)"),
              {name}));
    return Status::bad_model;
  }
  if (m.alphabet() != run.model.alphabet()) {
    const std::string word_letters = m.letters();
    run.word_model.reset();
    fail(fill(tr("the word model %1 has the letters %2, but the model %3 the letters %4; give a word model of the "
                 "model's letters"),
              {name, word_letters, in_quotes(run.model_file), run.model.letters()}));
    return Status::bad_model;
  }
  return std::nullopt;
}

// The cribs given: each a word of letters, at a letter of the text or anywhere, that fits
// in the text.
std::optional<Status> check_cribs(Run& run) {
  const std::size_t letters = run.letters->letters;
  for (const std::string& given : run.o.cribs) {
    const std::size_t at_sign = given.rfind('@');
    const std::string word = at_sign == std::string::npos ? given : given.substr(0, at_sign);
    ngram::Crib crib;
    if (at_sign != std::string::npos) {
      const std::string n = given.substr(at_sign + 1);
      long long place = 0;
      const bool digits = !n.empty() && n.size() <= 18 && n.find_first_not_of("0123456789") == std::string::npos;
      if (digits) place = std::stoll(n);
      if (!digits || place < 1) {
        fail_usage(fill(tr("--crib %1: the place after @ is a letter number from 1"), {in_quotes(given)}));
        return Status::usage;
      }
      crib.at = static_cast<long>(place - 1);
    }
    const std::optional<std::vector<int>> parsed = word.empty() ? std::nullopt : run.text_letters->word(word);
    if (!parsed || parsed->empty()) {
      fail_usage(fill(tr("--crib %1: the word is not letters (%2)"),
                      {in_quotes(given), shown(run.text_letters->note(), run.said)}));
      return Status::usage;
    }
    crib.letters = *parsed;
    if (crib.letters.size() > letters) {
      fail_usage(fill(tr("--crib %1: the word has %2 letters, the text only %3"),
                      {in_quotes(given), std::to_string(crib.letters.size()), std::to_string(letters)}));
      return Status::usage;
    }
    if (crib.at >= 0 && static_cast<std::size_t>(crib.at) + crib.letters.size() > letters) {
      fail_usage(fill(tr("--crib %1: the word does not fit at letter %2 of a text of %3 letters"),
                      {in_quotes(given), std::to_string(crib.at + 1), std::to_string(letters)}));
      return Status::usage;
    }
    run.crib_words.push_back(run.text_letters->text(crib.letters, Encoding::utf8));
    run.cribs.push_back(std::move(crib));
  }
  return std::nullopt;
}

// The output files are made before the search, so that one that cannot be costs no time.
std::optional<Status> open_outputs(Run& run) {
  if (run.plan.new_file_only && run.plain.name && file_id(*run.plain.name).exists) {
    fail(fill(tr("%1 exists already; nothing written for %2 (--force replaces it)"),
              {in_quotes(*run.plain.name), run.input_name}));
    return Status::output_exists;
  }
  for (Output* out : {&run.plain, &run.alphabet_out, &run.report}) {
    if (!out->name || out->file.open(*out->name)) continue;
    fail(fill(tr("cannot create %1: %2"), {in_quotes(*out->name), error_text(errno)}));
    return Status::io_error;
  }
  return std::nullopt;
}

// What an interrupted search had found: its best so far, on the error stream.
void say_interrupted(const std::string& input_name, const ngram::SolveResult& result, const ngram::Letters& sample,
                     const TextLetters& letters) {
  const ngram::Candidate& best = result.best;
  if (best.key_len == 0) {
    fail(fill(tr("interrupted before any search of %1 ended; nothing written"), {input_name}));
    return;
  }
  const ngram::Letters plain = ngram::decipher_candidate(best, sample);
  const std::size_t shown_letters = std::min<std::size_t>(plain.size(), 60);
  const std::vector<int> alphabet(best.alphabet.begin(), best.alphabet.begin() + letters.size());
  const std::vector<int> begins(plain.begin(), plain.begin() + static_cast<long>(shown_letters));
  fail(fill(tr("interrupted; the best so far for %1: key length %2, key %3, alphabet %4, score %5 nats a letter; "
               "nothing written"),
            {input_name, std::to_string(best.key_len), letters.text(best.key, Encoding::utf8),
             letters.text(alphabet, Encoding::utf8), fixed(best.score, 3)}));
  say(fill(tr("  its plaintext begins: %1"), {letters.text(begins, Encoding::utf8)}) + "\n");
}

// The search, or the figures of the key and alphabet given.
std::optional<Status> run_search(Run& run) {
  const Options& o = run.o;
  ngram::SolveOptions& so = run.so;
  so.min_key_len = o.min_key_len;
  // Unless the lengths are given, the ciphers of straight alphabets look as far as the
  // text allows (the others stop at kMaxKeyLen).
  so.max_key_len = o.key_len_given ? o.max_key_len : ngram::kMaxFamilyKeyLen;
  so.key = run.key;
  if (run.alphabet) so.alphabet = engine_alphabet(*run.alphabet);
  so.known_alphabet = run.known_alphabet;
  so.cribs = run.cribs;
  if (o.word_breaks.value_or(true)) so.word_breaks = run.letters->breaks;
  if (run.word_model) so.word_model = &*run.word_model;
  so.seed = o.seed.value_or(drawn_seed());
  so.threads = o.threads > 0 ? o.threads : cpu_count();
  so.top = o.top;
  so.effort = o.effort;
  const bool terminal = is_terminal(kStandardError);
  ProgressLine progress(!o.quiet && (terminal || o.progress) && run.search, terminal);
  so.progress = [&progress](const ngram::Progress& p) { progress.update(p); };
  so.key_words = [&run](int length) { return words_in_alphabet(run.model, length); };
  const ngram::Letters& sample = run.letters->sample;
  // An interrupt during the search ends it with the best found so far, which is shown;
  // then the run ends by the signal, every file as it was.
  // A time limit stops the search the same way, from a watcher that also passes an
  // interrupt on; the run then goes on with the best found by then.
  const InterruptCatch interrupt;
  std::atomic<bool> stop{false};
  std::atomic<bool> time_up{false};
  so.stop = &stop;
  // The watcher ends with the search, however the search ends (an exception too).
  struct Watcher {
    std::mutex watch;
    std::condition_variable searched;
    bool done = false;
    std::thread thread;
    ~Watcher() {
      if (!thread.joinable()) return;
      {
        const std::lock_guard<std::mutex> lock(watch);
        done = true;
      }
      searched.notify_all();
      thread.join();
    }
  };
  std::optional<Watcher> watcher;
  if (run.search) {
    const auto deadline = o.time_limit ? std::chrono::steady_clock::now() +
                                             std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                 std::chrono::duration<double>(*o.time_limit))
                                       : std::chrono::steady_clock::time_point::max();
    Watcher& w = watcher.emplace();
    w.thread = std::thread([&w, &interrupt, &stop, &time_up, deadline] {
      std::unique_lock<std::mutex> lock(w.watch);
      while (!w.done) {
        const auto now = std::chrono::steady_clock::now();
        if (interrupt.flag().load()) stop = true;
        if (now >= deadline) time_up = true, stop = true;
        if (stop) break;
        w.searched.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(10)));
      }
    });
  }
  if (run.search) {
    ngram::FamilyResult found = ngram::solve_family(run.model, sample, o.cipher_kind, so);
    run.result = std::move(found.result);
    run.verdict = found.verdict;
    run.found_as = found.searched_as;
    run.tried = std::move(found.tried);
  } else {
    const CipherKind kind = o.cipher_kind.value_or(CipherKind::quagmire2);
    run.result = known_solution(run.model, sample, kind, *run.key, run.alphabet);
    run.found_as = kind;
  }
  watcher.reset();
  progress.clear();
  if (interrupt.signal() != 0) {
    say_interrupted(run.input_name, run.result, sample, *run.text_letters);
    interrupt.end_run();
  }
  run.time_limited = time_up && run.result.status == ngram::SolveStatus::stopped;
  if (run.time_limited && run.result.best.key_len == 0) {
    fail(fill(tr("the time limit of %1 s ended the search of %2 before any search had ended; nothing written"),
              {fixed(*o.time_limit, 3), run.input_name}));
    return Status::time_up;
  }
  if (run.result.status == ngram::SolveStatus::too_short) {
    fail(fill(tr("%1 holds too few letters to break the cipher: at least %2 are needed; nothing written"),
              {run.input_name, std::to_string(ngram::kMinLetters)}));
    return Status::too_few_letters;
  }
  if (run.result.status == ngram::SolveStatus::bad_options) {
    fail_usage(tr("the options given contradict each other"));
    return Status::usage;
  }
  // The answer is confirmed or not by its score and its searches' agreement; the other
  // candidates, which no search settled on, by their score against the same bar.
  if (!run.search) run.verdict = ngram::judge(run.model, run.result, so);
  const double threshold = run.verdict.threshold;
  const auto confident = [&](double score) {
    return score >= threshold && (run.search ? ngram::degeneracy(run.model, sample, run.result.ic, score)
                                             : run.result.degenerate) == ngram::Degeneracy::none;
  };
  const CipherKind found_as = run.result.best.cipher;
  // The rotations and the dictionaries are those of the 32 Russian letters.
  const bool russian32 = run.text_letters->russian32();
  const bool turnable =
      russian32 && !run.key && !run.alphabet && !run.known_alphabet && found_as == CipherKind::quagmire2;
  const bool look_up_key =
      russian32 && !run.key && found_as != CipherKind::quagmire2 && !cipher_rule(found_as).digit_key;
  run.shown_solution = shown(run.result, turnable ? kLetters : look_up_key ? 1 : 0, confident, *run.text_letters);
  if (!run.shown_solution.top.empty()) run.shown_solution.top.front().confident = run.verdict.confirmed;
  run.s.record.top = run.shown_solution.top;
  run.s.record.rotation = run.shown_solution.rotation;
  return std::nullopt;
}

// The deciphering pass of a candidate: today's cipher of the 32 Russian letters by its
// alphabet, any other of the family (or of another alphabet) by its rule and tableau.
DecipherStream stream_for(const ngram::Candidate& c, Encoding in, Encoding out, bool clean, const TextLetters& letters) {
  if (c.cipher == CipherKind::quagmire2 && letters.russian32())
    return DecipherStream(in, out, c.key, file_alphabet(c.alphabet), clean, letters);
  return DecipherStream(in, out, cipher_rule(c.cipher), ngram::tableau_of(c), c.key, Direction::decipher, clean,
                        letters);
}

// The second pass: the plaintext, and the start of both texts for the report.
std::optional<Status> write_second_pass(Run& run) {
  RunRecord& r = run.s.record;
  const ngram::Candidate& best = run.shown_solution.best;
  run.plain_stream.emplace(stream_for(best, run.in_enc, run.out_enc, false, *run.text_letters));
  DecipherStream& plain = *run.plain_stream;
  DecipherStream plain_preview = stream_for(best, run.in_enc, Encoding::utf8, true, *run.text_letters);
  AlphabetArray identity{};
  for (int q = 0; q < kLetters; ++q) identity[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(q);
  DecipherStream cipher_preview(run.in_enc, Encoding::utf8, {0}, identity, true);
  const bool json_plain = run.o.json && !run.o.no_plain;
  DecipherStream plain_utf8 = stream_for(best, run.in_enc, Encoding::utf8, true, *run.text_letters);
  std::vector<DecipherStream> candidate_previews;
  for (const ngram::Candidate& c : run.shown_solution.top_keys)
    candidate_previews.push_back(stream_for(c, run.in_enc, Encoding::utf8, true, *run.text_letters));
  std::vector<std::string> candidate_texts(candidate_previews.size());
  AtomicFile& file = run.plain.file;
  const bool to_stdout = run.plain_to_stdout;
  std::uint64_t offset = 0;
  std::string chunk;
  bool stdout_ok = true;
  if (to_stdout && !run.plan.header.empty()) stdout_ok = write_stdout(run.plan.header);
  const auto put = [&] {
    if (file.is_open()) file.write(chunk);
    else if (to_stdout && stdout_ok) stdout_ok = write_stdout(chunk);
  };
  const InputResult second = second_pass(run.input, [&](const unsigned char* p, std::size_t n) {
    if (offset < kPreviewBytes) {
      const std::size_t take = std::min<std::size_t>(n, kPreviewBytes - offset);
      plain_preview.feed(p, take, r.plain_text);
      cipher_preview.feed(p, take, r.cipher_text);
      if (offset < kCandidateBytes)
        for (std::size_t i = 0; i < candidate_previews.size(); ++i)
          candidate_previews[i].feed(p, std::min<std::size_t>(n, kCandidateBytes - offset), candidate_texts[i]);
    }
    offset += n;
    chunk.clear();
    plain.feed(p, n, chunk);
    put();
    if (json_plain) plain_utf8.feed(p, n, run.json_plain);
  });
  chunk.clear();
  plain.finish(chunk);
  put();
  if (json_plain) plain_utf8.finish(run.json_plain);
  if (second.fault != InputFault::none || plain.letters() != run.letters->letters) {
    if (second.fault != InputFault::none && second.error != ESTALE)
      fail(fill(tr("cannot read %1 again: %2"), {run.input_name, error_text(second.error)}));
    else
      fail(fill(tr("%1 changed while it was read; nothing written"), {run.input_name}));
    return Status::io_error;
  }
  if (!stdout_ok) return Status::io_error;
  r.text_goes_on = offset > kPreviewBytes;
  plain_preview.finish(r.plain_text);
  cipher_preview.finish(r.cipher_text);
  for (std::size_t i = 0; i < candidate_previews.size() && i < r.top.size(); ++i) {
    candidate_previews[i].finish(candidate_texts[i]);
    r.top[i].preview = first_line(candidate_texts[i]);
  }
  return std::nullopt;
}

// The cipher shown, how it was found, its alphabets and the rows its key selects.
void fill_cipher(const Run& run, RunRecord& r) {
  const ngram::Candidate& best = run.shown_solution.best;
  const CipherRule& rule = cipher_rule(best.cipher);
  r.cipher = std::string(rule.name);
  r.cipher_given = run.o.cipher_kind.has_value();
  r.cipher_found_as = std::string(cipher_rule(run.found_as).name);
  for (const ngram::CipherTrial& t : run.tried)
    r.ciphers_tried.push_back({std::string(cipher_rule(t.cipher).name), t.score, t.confirmed, t.seconds});
  r.plain_keyed = rule.plain_keyed;
  const int n = run.text_letters->size();
  r.plain_alphabet.assign(best.plain_alphabet.begin(), best.plain_alphabet.begin() + n);
  const Tableau t = ngram::tableau_of(best);
  for (const int k : best.key) {
    std::vector<int> row;
    for (int p = 0; p < n; ++p) row.push_back(encipher_with(rule, t, p, k));
    r.tableau.push_back(run.text_letters->text(row, Encoding::utf8));
  }
  if (has_indicator(rule)) r.indicator = run.text_letters->text(indicator_of_key(rule, t, best.key), Encoding::utf8);
  if (rule.digit_key) {
    r.key_word.clear();
    for (const int k : best.key) r.key_word += static_cast<char>('0' + k);
  }
}

// Everything the summary, the JSON and the report say.
void fill_summary(Run& run) {
  const Options& o = run.o;
  Summary& s = run.s;
  RunRecord& r = s.record;
  const Encoding in_enc = run.in_enc, out_enc = run.out_enc;
  const std::string& model_file = run.model_file;
  const ngram::SolveOptions& so = run.so;
  const LetterScan& letters = *run.letters;
  const ngram::SolveResult& result = run.result;
  const Shown& shown_solution = run.shown_solution;
  const ngram::Candidate& best = shown_solution.best;
  const AlphabetArray best_alphabet = file_alphabet(best.alphabet);
  const ngram::Model& model = run.model;
  const std::optional<std::vector<int>>& key = run.key;
  const std::optional<AlphabetArray>& alphabet = run.alphabet;
  const DecipherStream& plain = *run.plain_stream;
  const bool plain_to_stdout = run.plain_to_stdout;
  const bool search = run.search;
  const auto start = run.start;
  r.input_name = o.cipher;
  r.encoding = encoding_name(in_enc);
  r.encoding_detected = !o.encoding.has_value();
  r.model = model_file;
  r.word_breaks = result.word_breaks_used;
  if (r.word_breaks) r.word_model = run.word_model_file;
  r.judged_on_words = run.verdict.on_words;
  r.word_score = result.word_score;
  r.word_threshold = run.verdict.word_threshold;
  if (run.word_model) {
    r.word_typical_russian = run.word_model->typical_russian();
    r.word_typical_random = run.word_model->typical_random();
  }
  r.seed_given = o.seed.has_value();
  r.seed = so.seed;
  r.threads = so.threads;
  r.version = MORVANE_VERSION;
  r.letters = letters.letters;
  r.letters_used = result.letters_used;
  const int n = run.text_letters->size();
  r.alphabet_letters = run.text_letters->capitals();
  r.russian = run.text_letters->cyrillic();
  if (!run.text_letters->russian32()) {
    // The model's own single-letter figures stand for the standard table of another alphabet.
    r.standard_frequencies.clear();
    double ic = 0;
    for (int l = 0; l < n; ++l) {
      const double p = std::exp(model.unigram(l));
      r.standard_frequencies.push_back(std::round(p * 1e4) / 1e4);
      ic += p * p;
    }
    r.ic_language = ic;
    r.ic_random = 1.0 / n;
  }
  r.score = best.score;
  r.typical_russian = model.typical_russian();
  r.typical_random = model.typical_random();
  s.threshold = run.verdict.threshold;
  r.confident = run.verdict.confirmed;
  r.estimated_right = run.verdict.share_right;
  r.verdict_why = ngram::why_code(run.verdict.why);
  r.restarts = result.restarts;
  r.agreeing = result.agreeing;
  r.ic = result.ic;
  r.lengths = result.lengths;
  r.key_len = best.key_len;
  r.key_len_given = o.key_len_given || key.has_value();
  r.course = result.course;
  r.key_word = run.text_letters->text(best.key, Encoding::utf8);
  r.key_given = key.has_value();
  r.key_from_words = best.from_words;
  r.alphabet_given = alphabet.has_value();
  r.alphabet_partial = run.known_alphabet.has_value();
  r.alphabet_known.assign(static_cast<std::size_t>(n), false);
  if (run.known_alphabet)
    for (int q = 0; q < n; ++q)
      r.alphabet_known[static_cast<std::size_t>(q)] = (*run.known_alphabet)[static_cast<std::size_t>(q)] >= 0;
  for (std::size_t i = 0; i < run.cribs.size(); ++i)
    r.cribs.push_back({run.crib_words[i], run.cribs[i].at,
                       i < result.crib_found.size() ? result.crib_found[i] : -1});
  r.time_limit = o.time_limit.value_or(0);
  r.time_limited = run.time_limited;
  r.alphabet.assign(static_cast<std::size_t>(n), 0);
  r.confidence.assign(static_cast<std::size_t>(n), 0.0);
  for (int q = 0; q < n; ++q) {
    r.alphabet[static_cast<std::size_t>(q)] = best.alphabet[static_cast<std::size_t>(q)];
    // The engine counts nats over the sample; the page and the JSON count them a letter.
    r.confidence[static_cast<std::size_t>(q)] =
        result.letters_used > 0
            ? shown_solution.confidence[static_cast<std::size_t>(q)] / static_cast<double>(result.letters_used)
            : 0;
  }
  if (!alphabet && run.verdict.confirmed && cipher_rule(best.cipher).cipher_keyed && run.text_letters->russian32())
    if (const auto word = keyword_alphabet_word(best_alphabet)) r.alphabet_word = cp866_to_utf8(word->word);
  fill_cipher(run, r);
  if (!key && result.letters_used > 0 && best.cipher == CipherKind::quagmire2)
    for (const double m : ngram::key_margins(model, letters.sample, best.key, best.alphabet))
      r.key_confidence.push_back(m / static_cast<double>(result.letters_used));
  r.key_confidence.resize(best.key.size(), 0.0);
  r.plain_counts.assign(static_cast<std::size_t>(n), 0);
  r.cipher_counts.assign(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    r.plain_counts[static_cast<std::size_t>(i)] = static_cast<std::int64_t>(plain.plain_counts()[static_cast<std::size_t>(i)]);
    r.cipher_counts[static_cast<std::size_t>(i)] = static_cast<std::int64_t>(letters.counts[static_cast<std::size_t>(i)]);
  }
  s.plain = o.plain ? *o.plain : (plain_to_stdout ? "-" : "");
  s.output_encoding = out_enc;
  s.min_key_len = key ? static_cast<int>(key->size()) : o.min_key_len;
  s.max_key_len = key ? static_cast<int>(key->size()) : std::min(o.max_key_len, kMaxKeyLen);
  // The ciphers of straight alphabets say how far they looked.
  if (!key && !cipher_rule(best.cipher).plain_keyed && !cipher_rule(best.cipher).cipher_keyed)
    for (const ngram::LengthTrial& l : result.lengths) s.max_key_len = std::max(s.max_key_len, l.key_len);
  s.show_top = o.top_given;
  s.top_asked = o.top;
  s.searched = search;
  s.status = r.confident ? Status::solved : Status::not_confident;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

}

// The rest of the outputs written and synced, standard output written, and only then,
// with the ending signals held, every file put in place: a failure anywhere before
// leaves every file as it was.
std::optional<Status> commit_outputs(Run& run) {
  const Options& o = run.o;
  // The 32-byte file of the Russian letters; in another alphabet, its letters in UTF-8 and
  // a line end, as --alphabet strings and files of that alphabet are read.
  const std::string alphabet_bytes =
      run.text_letters->russian32() ? alphabet_file_bytes(file_alphabet(run.shown_solution.best.alphabet))
                                    : letters_text(run.s.record, run.s.record.alphabet) + "\n";
  if (run.alphabet_out.file.is_open()) run.alphabet_out.file.write(alphabet_bytes);
  if (o.report) run.html = report_html(run.s.record);
  if (run.report.file.is_open()) run.report.file.write(run.html);
  for (Output* out : {&run.plain, &run.alphabet_out, &run.report}) {
    if (!out->file.is_open() || out->file.finish()) continue;
    fail(fill(tr("cannot write %1: %2"), {in_quotes(*out->name), error_text(errno)}));
    return Status::io_error;
  }
  if (run.report_to_stdout && !write_stdout(run.html)) return Status::io_error;
  if (run.alphabet_to_stdout && !write_stdout(alphabet_bytes)) return Status::io_error;
  if (o.json) {
    nlohmann::ordered_json j = summary_json(run.s);
    if (!o.no_plain) j["plain"] = run.json_plain;
    if (!write_stdout(j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n"))
      return Status::io_error;
    if (g_outcome) g_outcome->json_written = true;
  }
  const EndingSignalsHeld held;
  for (Output* out : {&run.plain, &run.alphabet_out, &run.report}) {
    if (!out->file.is_open() || out->file.commit()) continue;
    fail(fill(tr("cannot write %1: %2"), {in_quotes(*out->name), error_text(errno)}));
    return Status::io_error;
  }
  return std::nullopt;
}

}  // namespace

Status solve_one(const Options& o, const SolvePlan& plan, SolveOutcome& out) {
  out = SolveOutcome{};
  out.name = o.cipher;
  g_outcome = &out;
  Run run(o, plan);
  std::optional<Status> failed;
  for (std::optional<Status> (*step)(Run&) : {check_key_word, check_files, load_inputs, read_first_pass,
                                                load_word_model, check_cribs, open_outputs, run_search,
                                                write_second_pass})
    if ((failed = step(run))) break;
  if (!failed) {
    fill_summary(run);
    failed = commit_outputs(run);
  }
  g_outcome = nullptr;
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - run.start).count();
  if (failed) {
    out.status = *failed;
    return *failed;
  }
  const RunRecord& r = run.s.record;
  out.status = run.s.status;
  out.finished = true;
  out.letters = r.letters;
  out.key_len = r.key_len;
  out.key = r.key_word;
  out.alphabet = letters_text(r, r.alphabet);
  out.confident = r.confident;
  out.score = r.score;
  out.output = run.s.plain;
  if (!o.quiet && !plan.batch) {
    // The summary's letters in UTF-8, converted to the terminal's character set as written.
    Summary said = run.s;
    said.output_encoding = Encoding::utf8;
    say(summary_text(said));
  }
  return run.s.status;
}

}  // namespace morvane::solver
