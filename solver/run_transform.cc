// Enciphering and deciphering with a known key: the key and the alphabets read and checked,
// the files checked against each other, a first pass that tells the encoding, and a second
// that writes the text with its letters turned and everything else kept.
#include "solver/run_transform.h"

#include <string>
#include <vector>

#include "ngram/model.h"
#include "platform/atomic_file.h"
#include "platform/file_id.h"
#include "platform/messages_locale.h"
#include "platform/signals.h"
#include "platform/system.h"
#include "solver/alphabet_file.h"
#include "solver/cipher_spec.h"
#include "solver/decipher_stream.h"
#include "solver/input.h"
#include "solver/key_word.h"
#include "solver/messages.h"
#include "solver/text_letters.h"

namespace morvane::solver {

namespace {

// The alphabet of the run's text: the model's (--model FILE), the language's (--language),
// else the 32 Russian letters. A model that cannot be read is said and gives the status.
std::optional<Status> read_letters(const Options& o, std::u32string& capitals) {
  if (!o.model) {
    capitals = ngram::language_letters(o.language.value_or(ngram::Language::ru));
    return std::nullopt;
  }
  ngram::Model model;
  if (const ngram::ModelLoad m = ngram::load_model(*o.model, model); m.status != ngram::ModelStatus::ok) {
    if (m.status == ngram::ModelStatus::missing)
      complain(fill(tr("cannot read the model %1: %2"),
                    {in_quotes(*o.model), m.error != 0 ? error_text(m.error) : m.message}));
    else
      complain(fill(tr("the model %1 is damaged: %2"), {in_quotes(*o.model), m.message}));
    return Status::bad_model;
  }
  capitals = model.alphabet();
  return std::nullopt;
}

// An alphabet given as a file or as its letters (`given`), or built from a key word
// (`word`), in the letters of the text; nothing when neither is given. A fault is said
// and gives the status.
std::optional<Status> read_alphabet(const std::optional<std::string>& given, const std::optional<std::string>& word,
                                    const char* word_option, const TextLetters& letters,
                                    std::optional<LetterOrder>& order) {
  if (given && letters.russian32()) {
    const AlphabetLoad a = load_alphabet(*given, terminal_encoding());
    if (a.fault == AlphabetFault::unreadable) {
      complain(fill(tr("cannot read the alphabet file %1: %2"), {in_quotes(*given), error_text(a.error)}));
      return Status::io_error;
    }
    if (a.fault != AlphabetFault::none) {
      const std::string what = a.from_file ? fill(tr("the alphabet file %1"), {in_quotes(*given)})
                                           : fill(tr("the alphabet %1"), {in_quotes(*given)});
      complain(fill(tr("%1 (read as %2): %3"), {what, encoding_name(a.encoding), alphabet_fault_text(a)}));
      return Status::bad_key;
    }
    order = LetterOrder::of(std::vector<int>(a.alphabet.begin(), a.alphabet.end()));
    if (!order) {  // load_alphabet lets through only 32 different letters
      complain(fill(tr("the alphabet %1 is not the 32 letters, each once"), {in_quotes(*given)}));
      return Status::bad_key;
    }
  } else if (given) {
    const LettersAlphabet a = load_letters_alphabet(*given, letters);
    if (a.fault == LettersAlphabetFault::unreadable) {
      complain(fill(tr("cannot read the alphabet file %1: %2"), {in_quotes(*given), error_text(a.error)}));
      return Status::io_error;
    }
    if (a.fault == LettersAlphabetFault::none) order = LetterOrder::of(a.order);
    if (!order) {
      const std::string what = a.from_file ? fill(tr("the alphabet file %1"), {in_quotes(*given)})
                                           : fill(tr("the alphabet %1"), {in_quotes(*given)});
      complain(fill(tr("%1: %2"), {what, letters_alphabet_fault_text(a, letters)}));
      return Status::bad_key;
    }
  } else if (word) {
    const std::optional<std::vector<int>> word_letters = letters.word(*word);
    if (!word_letters) {
      complain(fill(tr("%1 %2 is not letters (%3)"), {word_option, in_quotes(*word), letters.note()}));
      return Status::bad_key;
    }
    order = keyword_order(*word_letters, letters.size());
  }
  return std::nullopt;
}

bool write_stdout(std::string_view bytes) {
  if (write_all(kStandardOutput, bytes)) return true;
  complain(fill(tr("cannot write to standard output: %1"), {error_text(errno)}));
  return false;
}

}  // namespace

Status run_transform(const Options& o) {
  const CipherRule& rule = cipher_rule(o.cipher_kind.value_or(kDefaultTransformCipher));
  std::u32string capitals;
  if (const auto s = read_letters(o, capitals)) return *s;
  const TextLetters letters(capitals);
  if (rule.even_alphabet && letters.size() % 2 != 0) {
    usage_error(fill(tr("%1 pairs the letters in two halves and needs an even number of them; the alphabet has %2 (%3)"),
                     {std::string(rule.name), std::to_string(letters.size()), letters.note()}));
    return Status::usage;
  }
  if (!letters.cyrillic() && o.encoding && *o.encoding != Encoding::utf8) {
    usage_error(fill(tr("text in an alphabet that is not Cyrillic (%1) is read in UTF-8 only, not in %2"),
                     {letters.note(), encoding_name(*o.encoding)}));
    return Status::usage;
  }
  std::optional<LetterOrder> cipher_alphabet, plain_alphabet;
  if (const auto s = read_alphabet(o.alphabet, o.alphabet_word, "--alphabet-word", letters, cipher_alphabet)) return *s;
  if (const auto s =
          read_alphabet(o.plain_alphabet, o.plain_alphabet_word, "--plain-alphabet-word", letters, plain_alphabet))
    return *s;
  const Tableau tableau = tableau_for(rule, plain_alphabet, cipher_alphabet, letters.size());

  // The key, or the indicator that names it.
  const std::string& word = o.indicator ? *o.indicator : *o.key_word;
  const std::string option = o.indicator ? "--indicator" : "--key";
  const KeyRead read = read_key(o.indicator ? cipher_rule(CipherKind::vigenere) : rule, word, letters);
  if (const std::string e = key_fault_text(rule, option, word, read, letters); !e.empty()) {
    complain(e);
    return Status::bad_key;
  }
  const std::vector<int> key = o.indicator ? key_of_indicator(rule, tableau, read.key) : read.key;

  // No output is an input.
  const std::string& input_file = o.cipher;
  const bool to_stdout = !o.plain || *o.plain == "-";
  std::vector<NamedFile> inputs{{"INPUT", input_file}}, outputs;
  if (o.alphabet) inputs.push_back({"--alphabet", *o.alphabet});
  if (o.plain_alphabet) inputs.push_back({"--plain-alphabet", *o.plain_alphabet});
  if (o.model) inputs.push_back({"--model", *o.model});
  outputs.push_back({"-o", to_stdout ? std::string("-") : *o.plain});
  if (const auto clash = output_that_is_input(outputs, inputs)) {
    const NamedFile& in = inputs[clash->second];
    const std::string output = to_stdout ? std::string(tr("standard output")) : fill(tr("%1 %2"), {"-o", in_quotes(*o.plain)});
    complain(in.what == "INPUT" ? fill(tr("%1 is the input file; nothing written"), {output})
                                : fill(tr("%1 is the %2 file; nothing written"), {output, in.what}));
    return Status::output_is_input;
  }

  // The first pass tells the encoding and counts the letters.
  const std::string input_name = input_file == "-" ? std::string(tr("standard input")) : in_quotes(input_file);
  Input input;
  Scanner scanner{0, letters};
  if (const InputResult r = first_pass(input_file, input, scanner); r.fault != InputFault::none) {
    if (r.fault == InputFault::open)
      complain(fill(tr("cannot open %1: %2"), {input_name, error_text(r.error)}));
    else if (r.fault == InputFault::spool)
      complain(fill(tr("cannot keep a copy of %1 in a temporary file: %2"), {input_name, error_text(r.error)}));
    else if (r.error == ESTALE)
      complain(fill(tr("%1 changed while it was read; nothing written"), {input_name}));
    else
      complain(fill(tr("cannot read %1: %2"), {input_name, error_text(r.error)}));
    return Status::io_error;
  }
  if (!letters.cyrillic() && scanner.malformed() > 0) {
    complain(fill(tr("%1 is not valid UTF-8, and text in an alphabet that is not Cyrillic (%2) is read in UTF-8 only; nothing written"),
                  {input_name, letters.note()}));
    return Status::bad_text;
  }
  const Encoding in_enc = o.encoding.value_or(scanner.detected());
  // A text shown on a terminal is for reading there: in the terminal's own encoding.
  const bool on_terminal = to_stdout && is_terminal(kStandardOutput);
  const Encoding out_enc = o.output_encoding.value_or(on_terminal ? terminal_encoding() : in_enc);

  AtomicFile file;
  if (!to_stdout && !file.open(*o.plain)) {
    complain(fill(tr("cannot create %1: %2"), {in_quotes(*o.plain), error_text(errno)}));
    return Status::io_error;
  }
  DecipherStream stream(in_enc, out_enc, rule, tableau, key, o.encipher ? Direction::encipher : Direction::decipher,
                        false, letters);
  std::string chunk;
  bool stdout_ok = true;
  const auto put = [&] {
    if (file.is_open()) file.write(chunk);
    else if (stdout_ok) stdout_ok = write_stdout(chunk);
  };
  const InputResult second = second_pass(input, [&](const unsigned char* p, std::size_t n) {
    chunk.clear();
    stream.feed(p, n, chunk);
    put();
  });
  chunk.clear();
  stream.finish(chunk);
  put();
  if (second.fault != InputFault::none || stream.letters() != scanner.letters(in_enc).letters) {
    if (second.fault != InputFault::none && second.error != ESTALE)
      complain(fill(tr("cannot read %1 again: %2"), {input_name, error_text(second.error)}));
    else
      complain(fill(tr("%1 changed while it was read; nothing written"), {input_name}));
    return Status::io_error;
  }
  if (!stdout_ok) return Status::io_error;
  if (file.is_open()) {
    if (!file.finish()) {
      complain(fill(tr("cannot write %1: %2"), {in_quotes(*o.plain), error_text(errno)}));
      return Status::io_error;
    }
    const EndingSignalsHeld held;
    if (!file.commit()) {
      complain(fill(tr("cannot write %1: %2"), {in_quotes(*o.plain), error_text(errno)}));
      return Status::io_error;
    }
  }
  return Status::solved;
}

}  // namespace morvane::solver
