// Accuracy and speed of the solver of the ciphers whose alphabets are both straight, on
// real prose: slices of a code page 866 corpus enciphered with dictionary key words (or
// phrases of several words), broken with the key length not given; also, per cell, how
// many results the verdict confirmed and how many of those were wrong, and the same
// solver on uniform random letters (confirmed ones are false alarms).
//
// usage: family_bench --model FILE --corpus FILE --dicts DIR [options]
//   --ciphers a,b,...   ciphers (default the seven straight ones)
//   --letters N,N,...   text lengths (default 100,150,300,500)
//   --keys LO-HI        key lengths drawn per text (default 3-12)
//   --phrase LO-HI      keys that are phrases of dictionary words of LO to HI letters
//   --texts N           texts a cell (default 8)
//   --threads N         solver threads (default 2)
//   --seed N            the draw of the texts and the solver's seeds (default 1)
//   --random            uniform random letters in place of prose
//   --verbose           one line a text on the error stream
#include <getopt.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_texts.h"
#include "ngram/model.h"
#include "ngram/rng.h"
#include "ngram/straight.h"
#include "ngram/verdict.h"

namespace {

using morvane::CipherKind;
using morvane::ngram::Letters;
using morvane::ngram::Rng;

using morvane::bench::items_of;
using morvane::bench::numbers_of;

std::pair<int, int> range_of(const char* s) {
  int lo = 0, hi = 0;
  if (std::sscanf(s, "%d-%d", &lo, &hi) != 2) hi = lo = std::atoi(s);
  return {lo, hi};
}

std::vector<int> key_of(const std::string& word, CipherKind kind) {
  std::vector<int> key;
  for (unsigned char b : word) key.push_back(b - 0x80);
  if (morvane::cipher_rule(kind).digit_key)
    for (int& k : key) k %= 10;  // Gronsfeld: the letters' indices as digits
  return key;
}

}  // namespace

int main(int argc, char** argv) {
  std::string model_path, corpus_path, dicts;
  std::vector<std::string> ciphers{"vigenere", "beaufort", "variant", "gronsfeld", "porta", "vigenere-autokey",
                                   "beaufort-autokey"};
  std::vector<int> sizes{100, 150, 300, 500};
  std::pair<int, int> keys{3, 12};
  bool phrase = false, random = false, verbose = false;
  int texts = 8, threads = 2;
  std::uint64_t seed = 1;
  static const option longs[] = {{"model", 1, nullptr, 'm'},  {"corpus", 1, nullptr, 'c'}, {"dicts", 1, nullptr, 'd'},
                                 {"ciphers", 1, nullptr, 'C'}, {"letters", 1, nullptr, 'n'}, {"keys", 1, nullptr, 'k'},
                                 {"phrase", 1, nullptr, 'p'},  {"texts", 1, nullptr, 't'},  {"threads", 1, nullptr, 'j'},
                                 {"seed", 1, nullptr, 's'},    {"random", 0, nullptr, 'r'}, {"verbose", 0, nullptr, 'v'},
                                 {nullptr, 0, nullptr, 0}};
  for (int c; (c = getopt_long(argc, argv, "", longs, nullptr)) != -1;) {
    switch (c) {
      case 'm': model_path = optarg; break;
      case 'c': corpus_path = optarg; break;
      case 'd': dicts = optarg; break;
      case 'C': ciphers = items_of(optarg); break;
      case 'n': {
        sizes.clear();
        for (const int n : numbers_of(optarg)) sizes.push_back(n);
        break;
      }
      case 'k': keys = range_of(optarg); break;
      case 'p': keys = range_of(optarg), phrase = true; break;
      case 't': texts = std::atoi(optarg); break;
      case 'j': threads = std::atoi(optarg); break;
      case 's': seed = std::strtoull(optarg, nullptr, 10); break;
      case 'r': random = true; break;
      case 'v': verbose = true; break;
      default: return 2;
    }
  }
  if (model_path.empty() || corpus_path.empty() || dicts.empty()) {
    std::fprintf(stderr, "usage: family_bench --model FILE --corpus FILE --dicts DIR [options]\n");
    return 2;
  }
  const morvane::ngram::Model model = morvane::bench::model_at(model_path, "family_bench");
  const Letters corpus = morvane::bench::letters_of(morvane::bench::slurp(corpus_path, "family_bench"));
  const std::vector<std::vector<std::string>> words = morvane::bench::all_words_of(dicts, "family_bench");

  std::printf("| cipher | letters | key | solved ≥90%% | mean right | confirmed | confirmed wrong | median s |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const std::string& name : ciphers) {
    const auto kind = morvane::cipher_named(name);
    if (!kind || !morvane::ngram::is_straight(*kind)) {
      std::fprintf(stderr, "family_bench: %s is no straight-alphabet cipher\n", name.c_str());
      return 2;
    }
    for (const int n : sizes) {
      int good = 0, confirmed = 0, confirmed_wrong = 0;
      double sum = 0;
      std::vector<double> times;
      for (int t = 0; t < texts; ++t) {
        Rng rng(seed, std::uint64_t(n) * 1000 + std::uint64_t(t) + (phrase ? 500 : 0));
        Letters plain;
        if (random)
          for (int i = 0; i < n; ++i) plain.push_back(std::uint8_t(rng.below(morvane::kLetters)));
        else {
          const std::size_t at = rng.below(std::uint32_t(corpus.size() - std::size_t(n)));
          plain.assign(corpus.begin() + long(at), corpus.begin() + long(at) + n);
        }
        const int len = keys.first + int(rng.below(std::uint32_t(keys.second - keys.first + 1)));
        std::string word;
        if (phrase) {
          while (int(word.size()) < len) {
            const auto& list = words[3 + rng.below(8)];
            word += list[rng.below(std::uint32_t(list.size()))];
          }
          word.resize(std::size_t(len));
        } else {
          const auto& list = words[std::size_t(std::min(len, 16))];
          word = list[rng.below(std::uint32_t(list.size()))];
        }
        const std::vector<int> key = key_of(word, *kind);
        const Letters cipher = morvane::ngram::encipher_straight(plain, *kind, key);

        morvane::ngram::SolveOptions options;
        options.seed = seed * 1000 + std::uint64_t(t);
        options.threads = threads;
        options.max_key_len = morvane::ngram::kMaxFamilyKeyLen;
        const auto started = std::chrono::steady_clock::now();
        const auto result = morvane::ngram::solve_straight(model, cipher, *kind, options);
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const Letters found = morvane::ngram::decipher_straight(cipher, *kind, result.best.key);
        const double right = 100.0 * morvane::bench::right_share(plain, found);
        const auto verdict = morvane::ngram::judge(model, result, options);
        good += right >= 90;
        sum += right;
        confirmed += verdict.confirmed;
        confirmed_wrong += verdict.confirmed && (random || right < 90);
        times.push_back(secs);
        if (verbose)
          std::fprintf(stderr, "%-16s %5d key %2d #%d right %5.1f%% len %2d time %5.2fs score %.3f true %.3f lift %.3f bar %.3f agree %d/%d margin %.3f %s\n",
                       name.c_str(), n, len, t, right, result.best.key_len, secs, result.best.score,
                       model.score(Letters(plain.begin(), plain.begin() + long(result.letters_used))),
                       result.best.score - model.typical_random(), verdict.threshold - model.typical_random(),
                       result.agreeing, result.restarts, result.margin.value_or(-1),
                       morvane::ngram::why_code(verdict.why));
      }
      std::sort(times.begin(), times.end());
      const double median = (times[(times.size() - 1) / 2] + times[times.size() / 2]) / 2;
      std::printf("| %s | %d | %d–%d%s | %d/%d | %.1f%% | %d | %d | %.2f |\n", name.c_str(), n, keys.first, keys.second,
                  phrase ? " phrase" : random ? " random" : "", good, texts, sum / texts, confirmed, confirmed_wrong,
                  median);
      std::fflush(stdout);
    }
  }
  return 0;
}
