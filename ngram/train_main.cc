// morvane-train-model OUT TEXT...: trains a letter model from texts in code page 866
// (capitals or small letters, Ё as Е; every other byte is dropped) and writes it to OUT.
// tools/make_model runs it on the prose it takes from Debian's packages. The model is
// written whole or not at all.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ngram/model.h"
#include "platform/read_file.h"

namespace {

// The letter index of a code page 866 byte, or -1 for a byte that is not a letter.
int letter_of(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return b - 0x80;  // А..Я
  if (b >= 0xA0 && b <= 0xAF) return b - 0xA0;  // а..п
  if (b >= 0xE0 && b <= 0xEF) return b - 0xE0 + 16;  // р..я
  if (b == 0xF0 || b == 0xF1) return 5;  // Ё ё as Е
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: morvane-train-model OUT TEXT...\n");
    return 2;
  }
  std::vector<std::vector<std::uint8_t>> texts;
  std::size_t letters = 0;
  for (int i = 2; i < argc; ++i) {
    std::vector<unsigned char> bytes;
    if (const auto r = morvane::read_whole_file(argv[i], SIZE_MAX - 1, bytes, false); r.fault != morvane::ReadFault::none) {
      std::fprintf(stderr, "morvane-train-model: %s: %s\n", argv[i], std::strerror(r.error));
      return 1;
    }
    std::vector<std::uint8_t> t;
    for (const unsigned char c : bytes)
      if (const int l = letter_of(c); l >= 0) t.push_back(std::uint8_t(l));
    letters += t.size();
    texts.push_back(std::move(t));
  }
  const auto model = morvane::ngram::train_model(texts);
  if (!morvane::ngram::save_model(model, argv[1])) {
    std::fprintf(stderr, "morvane-train-model: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  std::printf("%zu letters; held-out Russian %.4f nats a letter, random letters %.4f\n", letters,
              model.typical_russian(), model.typical_random());
  return 0;
}
