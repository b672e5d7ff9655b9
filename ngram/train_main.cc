// morvane-train-model [--alphabet A] [--encoding E] [--word-breaks] OUT TEXT...: trains a letter model
// from texts and writes it to OUT. The alphabet A is ru (32 Russian letters, Ё as Е; the
// default), ru33 (Ё a letter of its own), en (A..Z) or the letters themselves in UTF-8;
// the texts are in code page 866 (the default) or UTF-8, and every character that is no
// letter of the alphabet in either case is dropped (with --word-breaks, a run of them
// between two letters is one word break of the model). tools/make_model runs it on the prose
// it takes from Debian's packages. The model is written whole or not at all.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ngram/model.h"
#include "platform/cp866.h"
#include "platform/read_file.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: morvane-train-model [--alphabet ru|ru33|en|LETTERS] [--encoding cp866|utf8] [--word-breaks] OUT "
               "TEXT...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace morvane;
  std::u32string alphabet = ngram::language_letters(ngram::Language::ru);
  bool utf8 = false, word_breaks = false;
  int at = 1;
  for (; at + 1 < argc && std::string_view(argv[at]).starts_with("--"); at += 2) {
    if (std::string_view(argv[at]) == "--word-breaks") {
      word_breaks = true;
      --at;
      continue;
    }
    const std::string_view option = argv[at], value = argv[at + 1];
    if (option == "--alphabet") {
      if (const auto l = ngram::parse_language(value)) {
        alphabet = ngram::language_letters(*l);
      } else if (const ngram::LettersParse p = ngram::parse_letters(value); p.ok()) {
        alphabet = p.letters;
      } else {
        std::fprintf(stderr, "morvane-train-model: --alphabet: %s\n", ngram::letters_fault_text(p).c_str());
        return 2;
      }
    } else if (option == "--encoding" && (value == "cp866" || value == "utf8")) {
      utf8 = value == "utf8";
    } else {
      return usage();
    }
  }
  if (argc - at < 2) return usage();
  const ngram::LetterMap letter_of(alphabet);

  std::vector<std::vector<std::uint8_t>> texts;
  std::size_t letters = 0;
  for (int i = at + 1; i < argc; ++i) {
    std::vector<unsigned char> bytes;
    if (const auto r = read_whole_file(argv[i], SIZE_MAX - 1, bytes, false); r.fault != ReadFault::none) {
      std::fprintf(stderr, "morvane-train-model: %s: %s\n", argv[i], std::strerror(r.error));
      return 1;
    }
    std::u32string characters;  // the text's characters (an undecodable byte as none)
    if (utf8) {
      const std::string_view s(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      for (std::size_t k = 0; k < s.size();)
        if (const long c = utf8_next(s, k); c >= 0) characters.push_back(static_cast<char32_t>(c));
        else characters.push_back(U'\uFFFD');
    } else {
      for (const unsigned char b : bytes) characters.push_back(b < 0x80 ? char32_t(b) : char32_t(kCp866Upper[b - 0x80]));
    }
    std::vector<std::uint8_t> t;
    if (word_breaks) {
      t = ngram::with_word_breaks(characters, letter_of, static_cast<int>(alphabet.size()));
    } else {
      for (const char32_t c : characters)
        if (const int l = letter_of(c); l >= 0) t.push_back(std::uint8_t(l));
    }
    letters += t.size();
    texts.push_back(std::move(t));
  }
  const auto model = ngram::train_model(texts, alphabet, word_breaks);
  if (!ngram::save_model(model, argv[at])) {
    std::fprintf(stderr, "morvane-train-model: %s: %s\n", argv[at], std::strerror(errno));
    return 1;
  }
  std::printf("%zu %s of %d; held-out text %.4f nats a symbol, random symbols %.4f\n", letters,
              word_breaks ? "letters and word breaks" : "letters", model.symbols(), model.typical_russian(),
              model.typical_random());
  return 0;
}
