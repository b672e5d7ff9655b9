// Training a model from the user's own texts.
#include <cerrno>
#include <cstdio>
#include <optional>

#include "ngram/model.h"
#include "platform/atomic_file.h"
#include "platform/file_id.h"
#include "platform/messages_locale.h"
#include "platform/system.h"
#include "solver/input.h"
#include "solver/messages.h"
#include "solver/run.h"
#include "solver/scan.h"

namespace morvane::solver {

namespace {
// A model's figure as the message shows it: three decimals, the C way.
std::string nats(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", x);
  return buf;
}

// The symbols a model is trained on: the letters, each with the word break before it
// (`breaks_as`) where `breaks` says one stands there; the letters alone when breaks_as < 0.
std::vector<std::uint8_t> symbols_of(const std::vector<std::uint8_t>& letters, const std::vector<bool>& breaks,
                                     int breaks_as) {
  if (breaks_as < 0) return letters;
  std::vector<std::uint8_t> out;
  out.reserve(letters.size() + letters.size() / 4);
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (i < breaks.size() && breaks[i]) out.push_back(static_cast<std::uint8_t>(breaks_as));
    out.push_back(letters[i]);
  }
  return out;
}

// The letters of the model's alphabet in the text, read again: in encoding `forced` when
// given, else in UTF-8 when the text is well-formed UTF-8 (the letters of other alphabets
// than the Russian need not hold Cyrillic, by which the first pass tells UTF-8), else in
// the single-byte encoding `detected`; with the word break (`breaks_as`, when 0 or more)
// once for each run of other characters between two letters. Nothing, with errno set,
// when the reading fails.
std::optional<std::vector<std::uint8_t>> letters_of(Input& input, std::optional<Encoding> forced, Encoding detected,
                                                    const ngram::LetterMap& letter_of, int breaks_as) {
  std::vector<std::uint8_t> as_utf8, as_bytes;
  bool gap_utf8 = false, gap_bytes = false;
  const auto add = [&](std::vector<std::uint8_t>& out, bool& gap, long c) {
    const int l = c < 0 ? -1 : letter_of(static_cast<char32_t>(c));
    if (l < 0) {
      gap = !out.empty();
      return;
    }
    if (gap && breaks_as >= 0) out.push_back(static_cast<std::uint8_t>(breaks_as));
    gap = false;
    out.push_back(static_cast<std::uint8_t>(l));
  };
  const auto utf8_letter = [&](const unsigned char*, int, long c) { add(as_utf8, gap_utf8, c); };
  Utf8Splitter splitter;
  const Encoding single = forced.value_or(detected) == Encoding::utf8 ? Encoding::cp866 : forced.value_or(detected);
  const ByteTable& table = byte_table(single);
  const InputResult r = second_pass(input, [&](const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      splitter.feed(p[i], utf8_letter);
      add(as_bytes, gap_bytes, table.code[p[i]]);
    }
  });
  splitter.finish(utf8_letter);
  if (r.fault != InputFault::none) {
    errno = r.error;
    return std::nullopt;
  }
  const bool utf8 = forced ? *forced == Encoding::utf8 : detected == Encoding::utf8 || splitter.valid();
  return utf8 ? as_utf8 : as_bytes;
}

}  // namespace

Status run_train(const Options& o) {
  const std::string& name = *o.model_out;
  // "-" is standard output, written where it stands.
  const std::string target = name == "-" ? "/dev/stdout" : name;
  std::vector<NamedFile> inputs;
  for (const std::string& t : o.texts) inputs.push_back({"TEXT", t});
  if (const auto clash = output_that_is_input({{"--model-out", name}}, inputs)) {
    const std::string text = in_quotes(inputs[clash->second].name);
    complain(name == "-" ? fill(tr("standard output is the text %1; nothing written"), {text})
                         : fill(tr("--model-out %1 is the text %2; nothing written"), {in_quotes(name), text}));
    return Status::output_is_input;
  }
  // The model's file is tried before the training, so that one that cannot be made costs
  // no time; the save makes it again and puts it in place whole.
  {
    AtomicFile file;
    if (!file.open(target)) {
      complain(fill(tr("cannot create %1: %2"), {in_quotes(name), error_text(errno)}));
      return Status::io_error;
    }
  }

  // The model's alphabet: the letters given, or those of the language (Russian of 32).
  const std::u32string alphabet =
      o.alphabet_letters ? *o.alphabet_letters : ngram::language_letters(o.language.value_or(ngram::Language::ru));
  const ngram::LetterMap letter_map(alphabet);
  const bool russian32 = alphabet == ngram::language_letters(ngram::Language::ru);
  // With --word-breaks, the word break is one symbol more, after the letters.
  const bool word_breaks = o.word_breaks.value_or(false);
  const int breaks_as = word_breaks ? static_cast<int>(alphabet.size()) : -1;

  // Each text is read in the encoding it is in (or the one forced), its letters folded.
  std::vector<std::vector<std::uint8_t>> texts;
  std::uint64_t total = 0;  // letters, the word breaks not counted
  for (const std::string& text : o.texts) {
    Input input;
    Scanner scanner(SIZE_MAX);
    if (const InputResult r = first_pass(text, input, scanner); r.fault != InputFault::none) {
      const bool open = r.fault == InputFault::open;
      if (text == "-")
        complain(fill(open ? tr("cannot open standard input: %1") : tr("cannot read standard input: %1"),
                      {error_text(r.error)}));
      else
        complain(fill(open ? tr("cannot open %1: %2") : tr("cannot read %1: %2"), {in_quotes(text), error_text(r.error)}));
      return Status::io_error;
    }
    const Encoding e = o.encoding.value_or(scanner.detected());
    if (russian32) {
      texts.push_back(symbols_of(scanner.letters(e).sample, scanner.letters(e).breaks, breaks_as));
    } else if (const auto letters = letters_of(input, o.encoding, scanner.detected(), letter_map, breaks_as); letters) {
      texts.push_back(*letters);
    } else {
      complain(text == "-" ? fill(tr("cannot read standard input: %1"), {error_text(errno)})
                           : fill(tr("cannot read %1: %2"), {in_quotes(text), error_text(errno)}));
      return Status::io_error;
    }
    for (const std::uint8_t l : texts.back()) total += l != breaks_as;
  }
  if (total < ngram::kMinTrainLetters) {
    complain(fill(trn("the texts hold %1 letter; training needs at least %2; nothing written",
                      "the texts hold %1 letters; training needs at least %2; nothing written", total),
                  {std::to_string(total), std::to_string(ngram::kMinTrainLetters)}));
    return Status::too_few_letters;
  }
  const ngram::Model model = ngram::train_model(texts, alphabet, word_breaks);
  if (!ngram::save_model(model, target)) {
    complain(fill(tr("cannot write %1: %2"), {in_quotes(name), error_text(errno)}));
    return Status::io_error;
  }
  if (!o.quiet && word_breaks) {
    complain(fill(trn("a model of %1 letter of the alphabet %2 and the word break written to %3 (text of its language %4 nats a symbol, random symbols %5)",
                      "a model of %1 letters of the alphabet %2 and the word break written to %3 (text of its language %4 nats a symbol, random symbols %5)", total),
                  {std::to_string(total), model.letters(), in_quotes(name), nats(model.typical_russian()), nats(model.typical_random())}));
  } else if (!o.quiet && !russian32) {
    complain(fill(trn("a model of %1 letter of the alphabet %2 written to %3 (text of its language %4 nats a letter, random letters %5)",
                      "a model of %1 letters of the alphabet %2 written to %3 (text of its language %4 nats a letter, random letters %5)", total),
                  {std::to_string(total), model.letters(), in_quotes(name), nats(model.typical_russian()), nats(model.typical_random())}));
  } else if (!o.quiet) {
    complain(fill(trn("a model of %1 letter written to %2 (Russian text %3 nats a letter, random letters %4)",
                      "a model of %1 letters written to %2 (Russian text %3 nats a letter, random letters %4)", total),
                  {std::to_string(total), in_quotes(name), nats(model.typical_russian()), nats(model.typical_random())}));
  }
  return Status::solved;
}

}  // namespace morvane::solver
