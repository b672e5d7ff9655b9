// Breaking a ciphertext: the checks that come before anything is written, the two passes
// over the text around the search, and the outputs, put in place only when all are whole.
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <random>

#include "ngram/key_margins.h"
#include "ngram/model.h"
#include "ngram/solver.h"
#include "platform/cp866.h"
#include "solver/atomic_file.h"
#include "solver/decipher_stream.h"
#include "solver/file_identity.h"
#include "solver/input.h"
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

int cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

std::uint64_t drawn_seed() {
  std::random_device rd;
  return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

std::string utf8_letters(const std::vector<int>& indices) {
  std::string s;
  for (const int i : indices) put_letter(s, i, true, Encoding::utf8);
  return s;
}

std::string shown(const std::string& utf8, Encoding e) { return e == Encoding::utf8 ? utf8 : utf8_to_cp866(utf8); }

// The letters as messages name them, in the encoding the messages use.
std::string letters_note(Encoding e) { return shown("А..Я, either case, Ё as Е", e); }

Status alphabet_error(const std::string& path, const AlphabetLoad& a, Encoding e) {
  const std::string file = "the alphabet file " + in_quotes(path);
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", a.byte);
  switch (a.fault) {
    case AlphabetFault::unreadable:
      complain("cannot read " + file + ": " + error_text(a.error));
      return Status::io_error;
    case AlphabetFault::too_short:
      complain(file + " holds " + std::to_string(a.bytes) + " bytes; an alphabet is 32 different letters " +
               shown("А..Я", e) + " of code page 866");
      break;
    case AlphabetFault::not_a_letter:
      complain(file + ": byte " + std::to_string(a.position + 1) + " (" + hex + ") is not a capital letter " +
               shown("А..Я", e) + " of code page 866; an alphabet is 32 different letters");
      break;
    case AlphabetFault::repeated: {
      std::string letter;
      put_letter(letter, letter_index(a.byte), true, e);
      complain(file + ": the letter " + letter + " comes twice (bytes " + std::to_string(a.first + 1) + " and " +
               std::to_string(a.position + 1) + "); an alphabet is 32 different letters");
      break;
    }
    case AlphabetFault::none: break;
  }
  return Status::bad_key;
}

// The outputs of one run, each written whole or not at all.
struct Outputs {
  AtomicFile plain, alphabet, report;
};

bool open_output(AtomicFile& f, const std::optional<std::string>& name) {
  if (!name || *name == "-") return true;
  if (f.open(*name)) return true;
  complain("cannot create " + in_quotes(*name) + ": " + error_text(errno));
  return false;
}

bool commit(AtomicFile& f) {
  if (!f.is_open() || f.commit()) return true;
  complain("cannot write " + in_quotes(f.target()) + ": " + error_text(errno));
  return false;
}

bool write_stdout(std::string_view bytes) {
  if (write_all(STDOUT_FILENO, bytes)) return true;
  complain("cannot write to standard output: " + error_text(errno));
  return false;
}

// The solution as shown: in the rotation whose key word the dictionary holds (when the
// key and the alphabet were both free to turn), each candidate in its own.
struct Shown {
  ngram::Candidate best;
  std::array<double, kLetters> confidence{};  // per position of best.alphabet
  Rotation rotation;
  std::vector<ShownCandidate> top;
};

Shown shown(const ngram::SolveResult& result, bool rotatable) {
  Shown v;
  v.best = result.best;
  v.confidence = result.confidence;
  if (!rotatable) {
    for (const ngram::Candidate& c : result.top) v.top.push_back({c.key_len, utf8_letters(c.key), c.score});
    return v;
  }
  std::vector<std::vector<int>> keys{result.best.key};
  for (const ngram::Candidate& c : result.top) keys.push_back(c.key);
  const std::vector<Rotation> rotations = choose_rotations(keys);
  v.rotation = rotations[0];
  const int turn = v.rotation.shift;
  rotate(v.best.key, v.best.alphabet, turn);
  for (int q = 0; q < kLetters; ++q)
    v.confidence[static_cast<std::size_t>(q)] = result.confidence[static_cast<std::size_t>((q + turn) % kLetters)];
  for (std::size_t i = 0; i < result.top.size(); ++i) {
    std::vector<int> k = result.top[i].key;
    AlphabetArray a = result.top[i].alphabet;
    rotate(k, a, rotations[i + 1].shift);
    v.top.push_back({result.top[i].key_len, utf8_letters(k), result.top[i].score});
  }
  return v;
}

// The result for a key and an alphabet both given: nothing to search, only the figures
// of that decipherment, so that any number of letters will do.
ngram::SolveResult known_solution(const ngram::Model& model, const ngram::Letters& sample, const std::vector<int>& key,
                                  const AlphabetArray& alphabet) {
  ngram::SolveResult r;
  r.best.key_len = static_cast<int>(key.size());
  r.best.key = key;
  r.best.alphabet = alphabet;
  r.best.score = model.score(ngram::decipher(sample, key, alphabet));
  r.top.push_back(r.best);
  r.ic = ngram::periodic_ic(sample);
  r.lengths.push_back({r.best.key_len, r.best.score, 0, 0});
  r.course.push_back(r.best.score);
  r.letters_used = sample.size();
  return r;
}

}  // namespace

Status run_solve(const Options& o) {
  const auto start = std::chrono::steady_clock::now();
  // Until the input's encoding is known, messages use the one asked for, or UTF-8.
  Encoding said = o.output_encoding.value_or(o.encoding.value_or(Encoding::utf8));

  // The key word and what it implies.
  std::optional<std::vector<int>> key;
  if (o.key_word) {
    key = parse_key_word(*o.key_word);
    if (!key) {
      complain("the key word " + in_quotes(*o.key_word) + " is not letters (" + letters_note(said) + ")");
      return Status::bad_key;
    }
    const int n = static_cast<int>(key->size());
    if (n > kMaxKeyLength) {
      complain("the key word has " + std::to_string(n) + " letters; keys go up to " + std::to_string(kMaxKeyLength));
      return Status::bad_key;
    }
    if (o.key_len_given && (n < o.min_key_len || n > o.max_key_len)) {
      usage_error("the key word has " + std::to_string(n) + " letters, but --key-length says " +
                  (o.min_key_len == o.max_key_len ? std::to_string(o.min_key_len)
                                                  : std::to_string(o.min_key_len) + "-" + std::to_string(o.max_key_len)));
      return Status::usage;
    }
  }

  // The model's file, so that it can be checked against the outputs.
  const std::string model_file = o.model ? *o.model : find_model();
  if (model_file.empty()) {
    std::string places;
    for (const std::string& p : model_places()) places += (places.empty() ? "" : ", ") + p;
    complain(std::string("no model: ") + kModelName + " is in none of " + places + "; name one with --model FILE");
    return Status::bad_model;
  }

  // No output may be an input, nor two outputs one file.
  std::vector<NamedFile> outputs, inputs{{"CIPHER", o.cipher}, {"--model", model_file}};
  if (o.alphabet) inputs.push_back({"--alphabet", *o.alphabet});
  for (int n = 1; n <= kMaxKeyLength; ++n)
    if (const std::string d = find_dictionary(n); !d.empty()) inputs.push_back({"dictionary", d});
  if (o.plain && *o.plain != "-") outputs.push_back({"PLAIN", *o.plain});
  if (o.alphabet_out) outputs.push_back({"--alphabet-out", *o.alphabet_out});
  if (o.report && *o.report != "-") outputs.push_back({"--report", *o.report});
  if (const auto clash = output_that_is_input(outputs, inputs)) {
    const NamedFile& out = outputs[clash->first];
    const NamedFile& in = inputs[clash->second];
    complain(out.what + " " + in_quotes(out.name) + " is the " +
             (in.what == "CIPHER" ? std::string("ciphertext") : in.what) +
             " file" + (in.name == out.name ? "" : " " + in_quotes(in.name)) + "; nothing written");
    return Status::output_is_input;
  }
  if (const auto clash = outputs_that_are_one(outputs)) {
    usage_error(outputs[clash->first].what + " and " + outputs[clash->second].what + " name one file, " +
                in_quotes(outputs[clash->second].name));
    return Status::usage;
  }

  std::optional<AlphabetArray> alphabet;
  if (o.alphabet) {
    const AlphabetLoad a = load_alphabet(*o.alphabet);
    if (a.fault != AlphabetFault::none) return alphabet_error(*o.alphabet, a, said);
    alphabet = a.alphabet;
  }

  ngram::Model model;
  if (const ngram::ModelLoad m = ngram::load_model(model_file, model); m.status != ngram::ModelStatus::ok) {
    if (m.status == ngram::ModelStatus::missing)
      complain("cannot read the model " + in_quotes(model_file) + ": " + error_text(m.error));
    else
      complain("the model " + in_quotes(model_file) + " is damaged: " + m.message);
    return Status::bad_model;
  }

  // The first pass: the letters, the sample and the encoding.
  Input input;
  Scanner scanner(ngram::kMaxSampleLetters);
  const std::string input_name = o.cipher == "-" ? std::string("standard input") : in_quotes(o.cipher);
  if (const InputResult r = first_pass(o.cipher, input, scanner); r.fault != InputFault::none) {
    if (r.fault == InputFault::open)
      complain("cannot open " + input_name + ": " + error_text(r.error));
    else if (r.fault == InputFault::spool)
      complain("cannot keep a copy of " + input_name + " in a temporary file: " + error_text(r.error));
    else if (r.error == ESTALE)
      complain(input_name + " changed while it was read; nothing written");
    else
      complain("cannot read " + input_name + ": " + error_text(r.error));
    return Status::io_error;
  }
  const Encoding in_enc = o.encoding.value_or(scanner.detected());
  const Encoding out_enc = o.output_encoding.value_or(in_enc);
  said = out_enc;
  const LetterScan& letters = scanner.letters(in_enc);
  const bool search = !(key && alphabet);
  if (letters.letters == 0) {
    complain(input_name + " holds no letters (" + letters_note(said) + ", read as " +
             (in_enc == Encoding::utf8 ? "UTF-8" : "code page 866") + "); nothing written");
    return Status::too_few_letters;
  }
  if (search && letters.letters < ngram::kMinLetters) {
    complain(input_name + " holds " + std::to_string(letters.letters) + (letters.letters == 1 ? " letter" : " letters") +
             "; breaking the cipher needs at least " + std::to_string(ngram::kMinLetters) + "; nothing written");
    return Status::too_few_letters;
  }

  // The outputs are made before the search, so that one that cannot be costs no time.
  Outputs out;
  if (!open_output(out.plain, o.plain) || !open_output(out.alphabet, o.alphabet_out) ||
      !open_output(out.report, o.report))
    return Status::io_error;

  // The search.
  ngram::SolveOptions so;
  so.min_key_len = o.min_key_len;
  so.max_key_len = o.max_key_len;
  so.key = key;
  so.alphabet = alphabet;
  so.seed = o.seed.value_or(drawn_seed());
  so.threads = o.threads > 0 ? o.threads : cores();
  so.top = o.top;
  const bool terminal = ::isatty(STDERR_FILENO) != 0;
  ProgressLine progress(!o.quiet && (terminal || o.progress), terminal);
  so.progress = [&progress](const ngram::Progress& p) { progress.update(p); };
  so.key_words = [](int length) {
    const std::string dictionary = find_dictionary(length);
    return dictionary.empty() ? std::vector<std::vector<int>>{} : dictionary_keys(dictionary, length);
  };
  ngram::SolveResult result = search ? ngram::solve(model, letters.sample, so) : known_solution(model, letters.sample, *key, *alphabet);
  progress.clear();
  if (result.status == ngram::SolveStatus::too_short) {
    complain(input_name + " holds too few letters to break the cipher: at least " +
             std::to_string(ngram::kMinLetters) + " are needed; nothing written");
    return Status::too_few_letters;
  }
  if (result.status == ngram::SolveStatus::bad_options) {
    usage_error("the options given contradict each other");
    return Status::usage;
  }

  Summary s;
  RunRecord& r = s.record;
  const Shown shown_solution = shown(result, !key && !alphabet);
  const ngram::Candidate& best = shown_solution.best;
  const AlphabetArray& best_alphabet = best.alphabet;
  r.top = shown_solution.top;
  r.rotation = shown_solution.rotation;

  // The second pass: the plaintext, and the start of both texts for the report.
  DecipherStream plain(in_enc, out_enc, best.key, best_alphabet);
  DecipherStream plain_preview(in_enc, Encoding::utf8, best.key, best_alphabet, true);
  AlphabetArray identity{};
  for (int q = 0; q < kLetters; ++q) identity[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(q);
  DecipherStream cipher_preview(in_enc, Encoding::utf8, {0}, identity, true);
  const bool plain_to_stdout = !o.json && !(o.report && *o.report == "-") && (!o.plain || *o.plain == "-");
  std::uint64_t offset = 0;
  std::string chunk;
  bool stdout_ok = true;
  const InputResult second = second_pass(input, [&](const unsigned char* p, std::size_t n) {
    if (offset < kPreviewBytes) {
      const std::size_t take = std::min<std::size_t>(n, kPreviewBytes - offset);
      plain_preview.feed(p, take, r.plain_text);
      cipher_preview.feed(p, take, r.cipher_text);
    }
    offset += n;
    chunk.clear();
    plain.feed(p, n, chunk);
    if (out.plain.is_open()) out.plain.write(chunk);
    else if (plain_to_stdout && stdout_ok) stdout_ok = write_stdout(chunk);
  });
  chunk.clear();
  plain.finish(chunk);
  if (out.plain.is_open()) out.plain.write(chunk);
  else if (plain_to_stdout && stdout_ok) stdout_ok = write_stdout(chunk);
  if (second.fault != InputFault::none || plain.letters() != letters.letters) {
    if (second.fault != InputFault::none && second.error != ESTALE)
      complain("cannot read " + input_name + " again: " + error_text(second.error));
    else
      complain(input_name + " changed while it was read; nothing written");
    return Status::io_error;
  }
  if (!stdout_ok) return Status::io_error;
  r.text_goes_on = offset > kPreviewBytes;
  plain_preview.finish(r.plain_text);
  cipher_preview.finish(r.cipher_text);

  // Everything the summary, the JSON and the report say.
  r.input_name = o.cipher;
  r.encoding = in_enc == Encoding::utf8 ? "utf-8" : "cp866";
  r.model = model_file;
  r.seed_given = o.seed.has_value();
  r.seed = so.seed;
  r.threads = so.threads;
  r.version = MORVANE_VERSION;
  r.letters = letters.letters;
  r.letters_used = result.letters_used;
  r.score = best.score;
  r.typical_russian = model.typical_russian();
  r.typical_random = model.typical_random();
  s.threshold = russian_threshold(r.typical_russian, r.typical_random, result.letters_used, key.has_value(),
                                  alphabet.has_value());
  r.confident = best.score >= s.threshold && result.degenerate == ngram::Degeneracy::none;
  r.ic = result.ic;
  r.lengths = result.lengths;
  r.key_len = best.key_len;
  r.key_len_given = o.key_len_given || key.has_value();
  r.course = result.course;
  r.key_word = utf8_letters(best.key);
  r.key_given = key.has_value();
  r.key_from_words = best.from_words;
  r.alphabet_given = alphabet.has_value();
  for (int q = 0; q < kLetters; ++q) {
    r.alphabet[static_cast<std::size_t>(q)] = best_alphabet[static_cast<std::size_t>(q)];
    // The engine counts nats over the sample; the page and the JSON count them a letter.
    r.confidence[static_cast<std::size_t>(q)] =
        result.letters_used > 0
            ? shown_solution.confidence[static_cast<std::size_t>(q)] / static_cast<double>(result.letters_used)
            : 0;
  }
  if (!key && result.letters_used > 0)
    for (const double m : ngram::key_margins(model, letters.sample, best.key, best_alphabet))
      r.key_confidence.push_back(m / static_cast<double>(result.letters_used));
  r.key_confidence.resize(best.key.size(), 0.0);
  for (int i = 0; i < kLetters; ++i) {
    r.plain_counts[static_cast<std::size_t>(i)] = static_cast<std::int64_t>(plain.plain_counts()[static_cast<std::size_t>(i)]);
    r.cipher_counts[static_cast<std::size_t>(i)] = static_cast<std::int64_t>(letters.counts[static_cast<std::size_t>(i)]);
  }
  s.plain = o.plain ? *o.plain : (plain_to_stdout ? "-" : "");
  s.output_encoding = out_enc;
  s.min_key_len = key ? static_cast<int>(key->size()) : o.min_key_len;
  s.max_key_len = key ? static_cast<int>(key->size()) : o.max_key_len;
  s.show_top = o.top_given;
  s.searched = search;
  s.status = r.confident ? Status::solved : Status::not_confident;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // The rest of the outputs, then all of them put in place.
  if (out.alphabet.is_open()) out.alphabet.write(alphabet_file_bytes(best_alphabet));
  const bool report_to_stdout = o.report && *o.report == "-";
  std::string html;
  if (o.report) html = report_html(r);
  if (out.report.is_open()) out.report.write(html);
  if (!commit(out.plain) || !commit(out.alphabet) || !commit(out.report)) return Status::io_error;
  if (report_to_stdout && !write_stdout(html)) return Status::io_error;
  if (o.json && !write_stdout(summary_json(s).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n"))
    return Status::io_error;
  if (!o.quiet) (void)write_all(STDERR_FILENO, summary_text(s));
  return s.status;
}

}  // namespace morvane::solver
