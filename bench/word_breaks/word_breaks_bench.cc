// word_breaks_bench DATA_DIR CORPUS [LETTERS...]: fortunes-ru slices (CORPUS, code page 866,
// blanks kept) enciphered by a random simple substitution, broken by one plain hill climb
// over alphabet swaps from many random starts, scored once by the model of letters and word
// breaks (DATA_DIR/russian-words.model) on the text with its breaks and once by the model
// of letters alone (DATA_DIR/russian.model) on its letters. Prints per length the texts
// that come out 90% right each way. Env TEXTS (12), RESTARTS (300), SEED (7).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_texts.h"
#include "ngram/model.h"
#include "platform/cp866.h"

namespace {

using namespace morvane;
using namespace morvane::ngram;
using morvane::bench::env_or;

constexpr int kN = 32;  // the letters; the break, where there is one, is symbol kN

// The full-context tetragram sum of the symbols with the cipher letters read through `plain_of`.
long score(const Model& m, const std::vector<int>& symbols, const std::vector<int>& plain_of) {
  const auto& t = m.table(kOrder);
  const std::size_t base = static_cast<std::size_t>(m.symbols()), full = t.size();
  long s = 0;
  std::size_t index = 0;
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    const int x = symbols[i] < kN ? plain_of[static_cast<std::size_t>(symbols[i])] : symbols[i];
    index = (index * base + static_cast<std::size_t>(x)) % full;
    if (i + 1 >= std::size_t(kOrder)) s += t[index];
  }
  return s;
}

// The best alphabet a climb over swaps finds from `restarts` random starts.
std::vector<int> climb(const Model& m, const std::vector<int>& symbols, int restarts, std::mt19937_64& rng) {
  long best = std::numeric_limits<long>::min();
  std::vector<int> best_plain;
  for (int r = 0; r < restarts; ++r) {
    std::vector<int> plain(kN);
    std::iota(plain.begin(), plain.end(), 0);
    std::shuffle(plain.begin(), plain.end(), rng);
    long s = score(m, symbols, plain);
    for (bool better = true; better;) {
      better = false;
      for (int a = 0; a < kN; ++a)
        for (int b = a + 1; b < kN; ++b) {
          std::swap(plain[std::size_t(a)], plain[std::size_t(b)]);
          if (const long t = score(m, symbols, plain); t > s) {
            s = t;
            better = true;
          } else {
            std::swap(plain[std::size_t(a)], plain[std::size_t(b)]);
          }
        }
    }
    if (s > best) best = s, best_plain = plain;
  }
  return best_plain;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: word_breaks_bench DATA_DIR CORPUS [LETTERS...]\n");
    return 2;
  }
  const std::string data = argv[1];
  Model with_breaks, letters_only;
  if (load_model(data + "/russian-words.model", with_breaks).status != ModelStatus::ok ||
      load_model(data + "/russian.model", letters_only).status != ModelStatus::ok || !with_breaks.word_breaks()) {
    std::fprintf(stderr, "word_breaks_bench: no russian-words.model and russian.model in %s\n", data.c_str());
    return 1;
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::u32string corpus;
  for (const unsigned char b : buffer.str()) corpus.push_back(b < 0x80 ? char32_t(b) : char32_t(kCp866Upper[b - 0x80]));
  std::vector<int> lengths;
  for (int i = 3; i < argc; ++i) lengths.push_back(std::atoi(argv[i]));
  if (lengths.empty()) lengths = {60, 100, 150};
  const int texts = env_or("TEXTS", 12), restarts = env_or("RESTARTS", 300);
  std::mt19937_64 rng(static_cast<std::uint64_t>(env_or("SEED", 7)));
  const LetterMap letter_of(language_letters(Language::ru));

  std::printf("| letters | with word breaks | letters alone |\n|---:|---:|---:|\n");
  for (const int n : lengths) {
    int solved_breaks = 0, solved_letters = 0;
    for (int t = 0; t < texts; ++t) {
      std::size_t at = rng() % (corpus.size() - 40 * std::size_t(n));
      while (corpus[at] != U'\n') ++at;
      std::u32string slice;
      int got = 0;
      for (std::size_t i = at + 1; got < n; ++i) {
        slice.push_back(corpus[i]);
        got += letter_of(corpus[i]) >= 0;
      }
      const auto plain = with_word_breaks(slice, letter_of, kN);
      std::vector<int> key(kN);
      std::iota(key.begin(), key.end(), 0);
      std::shuffle(key.begin(), key.end(), rng);
      std::vector<int> cipher, cipher_letters, plain_letters;
      for (const std::uint8_t x : plain) {
        cipher.push_back(x < kN ? key[x] : x);
        if (x < kN) cipher_letters.push_back(key[x]), plain_letters.push_back(x);
      }
      const auto right = [&](const std::vector<int>& plain_of) {
        int r = 0;
        for (std::size_t i = 0; i < cipher_letters.size(); ++i)
          r += plain_of[std::size_t(cipher_letters[i])] == plain_letters[i];
        return r >= 0.9 * double(cipher_letters.size());
      };
      solved_breaks += right(climb(with_breaks, cipher, restarts, rng));
      solved_letters += right(climb(letters_only, cipher_letters, restarts, rng));
    }
    std::printf("| %d | %d/%d | %d/%d |\n", n, solved_breaks, texts, solved_letters, texts);
    std::fflush(stdout);
  }
  return 0;
}
