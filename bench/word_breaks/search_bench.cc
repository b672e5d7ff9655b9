// search_bench DATA_DIR CORPUS [LETTERS...]: fortunes-ru slices (CORPUS, code page 866 capitals,
// blanks kept) enciphered with a random alphabet and a dictionary key word (lengths KEYS,
// "2-5" unless given), broken by solve() with the key length not given and the key words
// offered, once scoring the word breaks with DATA_DIR/russian-words.model and once with the
// letters alone. Prints per length the texts that come out 90% right each way and the
// median seconds. Env TEXTS (8), SEED (1), THREADS (2), KEYS ("2-5"), RANDOM_KEYS (0: words), EFFORT (1),
// VERBOSE (each text to the error stream), RANKS and BEAM (where the true key stands among
// the key words' ranking and in the beams of that width), BREAKS_ONLY (no run of the letters
// alone), KNOWN_KEY (the true key given), KNOWN_LEN (the key length given).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_texts.h"
#include "ngram/solver.h"
#include "ngram/search.h"
#include "ngram/word_keys.h"
#include "ngram/key_beam.h"
#include "ngram/substitution.h"

namespace {

using namespace morvane;
using namespace morvane::ngram;
using bench::env_or;
constexpr const char* kProgram = "search_bench";

// A slice of the corpus from a line's start holding `n` letters: its letters and breaks.
struct Slice {
  Letters letters;
  std::vector<bool> breaks;
};

Slice slice_of(const std::string& corpus, int n, std::mt19937_64& rng) {
  std::size_t at = rng() % (corpus.size() - 40 * std::size_t(n));
  while (corpus[at] != '\n') ++at;
  std::size_t end = at + 1;
  for (int got = 0; got < n && end < corpus.size(); ++end) {
    const unsigned char b = static_cast<unsigned char>(corpus[end]);
    got += b >= 0x80 && b <= 0x9F;
  }
  const std::string bytes = corpus.substr(at + 1, end - at - 1);
  return {bench::letters_of(bytes), bench::breaks_of(bytes)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: search_bench DATA_DIR CORPUS [LETTERS...]\n");
    return 2;
  }
  const std::string data = argv[1];
  const Model model = bench::model_at(data + "/russian.model", kProgram);
  const Model words_model = bench::model_at(data + "/russian-words.model", kProgram);
  const std::string corpus = bench::slurp(argv[2], kProgram);
  const auto dict = bench::all_words_of(data, kProgram);
  std::vector<int> lengths;
  for (int i = 3; i < argc; ++i) lengths.push_back(std::atoi(argv[i]));
  if (lengths.empty()) lengths = {100, 150};
  const char* keys = std::getenv("KEYS");
  const std::string range = keys ? keys : "2-5";
  const int lo = std::atoi(range.c_str()), hi = std::atoi(range.substr(range.find('-') + 1).c_str());
  const int texts = env_or("TEXTS", 8), threads = env_or("THREADS", 2);
  const bool random_keys = env_or("RANDOM_KEYS", 0) != 0;
  std::mt19937_64 rng(std::uint64_t(env_or("SEED", 1)));

  std::printf("| letters | keys | with word breaks | s | letters alone | s |\n|---:|---|---:|---:|---:|---:|\n");
  for (const int n : lengths) {
    int solved[2] = {0, 0};
    std::vector<double> secs[2];
    for (int t = 0; t < texts; ++t) {
      const Slice s = slice_of(corpus, n, rng);
      std::vector<int> key;
      const int len = lo + int(rng() % std::uint64_t(hi - lo + 1));
      if (random_keys) {
        for (int j = 0; j < len; ++j) key.push_back(int(rng() % kLetters));
      } else {
        const auto& w = dict[std::size_t(len)];
        for (const std::uint8_t l : bench::letters_of(w[rng() % w.size()])) key.push_back(l);
      }
      Alphabet alphabet = straight_alphabet();
      std::shuffle(alphabet.begin(), alphabet.begin() + kLetters, rng);
      const Letters cipher = encipher(s.letters, key, alphabet);
      if (std::getenv("BEAM")) {
        const SearchSpace space(model, cipher, len);
        std::vector<int> rel(key.size());
        for (std::size_t j = 0; j < key.size(); ++j) rel[j] = (key[j] - key[0] + kLetters) % kLetters;
        int found = 0, total = 0, near = 0;
        for (int b = 0; b < len; ++b) {
          const auto beam = key_beam(space, std::atoi(std::getenv("BEAM")), b, threads);
          total += int(beam.size());
          for (const auto& k : beam) {
            int diff = 0;
            for (int j = 0; j < len; ++j) diff += k.key[std::size_t(j)] != rel[std::size_t(j)];
            found += diff == 0, near += diff == 1;
          }
        }
        std::fprintf(stderr, "len %d: beams hold the key %d times, one letter off %d, of %d\n", len, found, near, total);
      }
      if (std::getenv("RANKS")) {
        std::vector<std::vector<int>> ws;
        for (const std::string& w : dict[std::size_t(len)]) {
          const Letters x = bench::letters_of(w);
          ws.emplace_back(x.begin(), x.end());
        }
        const SearchSpace space(model, cipher, len);
        const auto got = word_keys(space, ws, 3000, 200, threads);
        std::vector<int> rel(key.size());
        for (std::size_t j = 0; j < key.size(); ++j) rel[j] = (key[j] - key[0] + kLetters) % kLetters;
        int rank = -1, better = 0;
        for (std::size_t i = 0; i < got.size(); ++i) if (got[i].key == rel) rank = int(i);
        if (rank >= 0) for (const auto& g : got) better += g.rank > got[std::size_t(rank)].rank;
        {
          SolveOptions wo;
          wo.word_model = &words_model;
          wo.word_breaks = s.breaks;
          const auto stream = word_stream(model, wo, cipher.size());
          const SearchSpace ws_space(model, cipher, len, nullptr, &*stream);
          std::vector<std::vector<int>> distinct;
          for (auto w : ws) {
            for (std::size_t j = 1; j < w.size(); ++j) w[j] = (w[j] - w[0] + kLetters) % kLetters;
            w[0] = 0;
            distinct.push_back(w);
          }
          std::sort(distinct.begin(), distinct.end());
          distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
          const int kicks = env_or("DK", 0);
          std::vector<std::int64_t> v(distinct.size()), vl(distinct.size());
          for (std::size_t i = 0; i < distinct.size(); ++i) {
            AnnealPlan fixed;
            fixed.fixed_key = true;
            for (int m = 0; m < 2; ++m) {
              const SearchSpace& sp = m ? space : ws_space;
              Decipherment d(sp, distinct[i], best_positions(sp, distinct[i]));
              Rng r(1, i);
              d = kicks ? search_substitution(d, {kicks, 3}, r) : climb(d, fixed);
              (m ? vl : v)[i] = d.value();
            }
          }
          const auto at = std::find(distinct.begin(), distinct.end(), rel) - distinct.begin();
          std::vector<std::int64_t> fitv(distinct.size());
          for (std::size_t i = 0; i < distinct.size(); ++i) best_positions(space, distinct[i], &fitv[i]);
          int fit_above = 0;
          for (std::size_t i = 0; i < distinct.size(); ++i) fit_above += fitv[i] > fitv[std::size_t(at)];
          std::fprintf(stderr, "  by fit: %d above\n", fit_above);
          int above = 0, above_l = 0;
          for (std::size_t i = 0; i < distinct.size(); ++i) above += v[i] > v[std::size_t(at)], above_l += vl[i] > vl[std::size_t(at)];
          std::fprintf(stderr, "  by climb: true key has %d above it with breaks, %d with letters, of %zu\n", above, above_l, distinct.size());
        }
        std::fprintf(stderr, "len %d: %zu words, true key at %d of %zu by pairs before climb, %d better after\n", len,
                     ws.size(), rank, got.size(), better);
      }
      for (int with = 0; with < (std::getenv("BREAKS_ONLY") ? 1 : 2); ++with) {
        SolveOptions o;
        o.seed = 1;
        o.threads = threads;
        if (const char* e = std::getenv("EFFORT")) o.effort = std::atof(e);
        o.key_words = [&](int l) {
          std::vector<std::vector<int>> out;
          if (l < 1 || l > 16) return out;
          for (const std::string& w : dict[std::size_t(l)]) {
            const Letters x = bench::letters_of(w);
            out.emplace_back(x.begin(), x.end());
          }
          return out;
        };
        if (std::getenv("KNOWN_KEY")) o.key = key;
        if (std::getenv("KNOWN_LEN")) o.min_key_len = o.max_key_len = len;
        if (with == 0) {
          o.word_model = &words_model;
          o.word_breaks = s.breaks;
        }
        const auto start = std::chrono::steady_clock::now();
        const SolveResult r = solve(model, cipher, o);
        secs[with].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const Letters got = decipher(cipher, r.best.key, r.best.alphabet);
        solved[with] += bench::right_share(s.letters, got) >= 0.9;
        if (std::getenv("VERBOSE") && with == 0) {
          const auto stream = word_stream(model, o, cipher.size());
          const SearchSpace sp(model, cipher, len, nullptr, &*stream);
          Positions tp{}, fp{};
          for (int q = 0; q < kLetters; ++q) tp[alphabet[std::size_t(q)]] = q, fp[r.best.alphabet[std::size_t(q)]] = q;
          std::vector<int> fk = r.best.key;
          const SearchSpace sp2(model, cipher, int(fk.size()), nullptr, &*stream);
          std::fprintf(stderr, "  true value %.3f, found %.3f a letter\n", double(Decipherment(sp, key, tp).value()) / 1000 / n,
                       double(Decipherment(sp2, fk, fp).value()) / 1000 / n);
        }
        if (std::getenv("VERBOSE"))
          std::fprintf(stderr, "%d letters, key %d, %s: %.2f right, breaks %s, score %.3f, key_len %d\n", n, len,
                       with ? "letters" : "breaks", bench::right_share(s.letters, got), r.word_breaks_used ? "used" : "unused",
                       r.best.score, r.best.key_len);
      }
    }
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    if (secs[1].empty()) secs[1].push_back(0);
    std::printf("| %d | %s %s | %d/%d | %.1f | %d/%d | %.1f |\n", n, range.c_str(), random_keys ? "random" : "words",
                solved[0], texts, median(secs[0]), solved[1], texts, median(secs[1]));
    std::fflush(stdout);
  }
  return 0;
}
