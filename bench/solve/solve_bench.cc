// Accuracy and speed of the statistical solver on real prose: slices of a code page 866
// corpus enciphered with random mixed alphabets and dictionary key words, broken with the
// key length not given; beside it, optionally, mode d of the morvane binary on the same
// texts with the true key length typed.
//
// usage: solve_bench --model FILE --corpus FILE --dicts DIR [options]
//   --letters N,N,...   text lengths (default 150,300,500,800,2000,20000)
//   --keys L,L,...      key lengths (default 2,3,5,8,11,15)
//   --texts N           texts a cell (default 8)
//   --threads N         solver threads (default 2)
//   --effort X          the solver's effort (default 1)
//   --seed N            the draw of the texts and the solver's seeds (default 1)
//   --morvane BIN       also run mode d of BIN on every text
//   --no-words          no dictionary words offered to the search (the letter statistics alone)
//   --quick             a few small cells with 2 texts each, for a smoke run
//   --verbose           one line a text on the error stream
#include <getopt.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_texts.h"
#include "ngram/model.h"
#include "ngram/rng.h"
#include "ngram/solver.h"

namespace {

using morvane::ngram::Letters;
using morvane::ngram::Rng;

using morvane::bench::letters_of;

std::string slurp(const std::string& path) { return morvane::bench::slurp(path, "solve_bench"); }

std::string bytes_of(const Letters& l) {
  std::string s;
  for (auto v : l) s.push_back(char(0x80 + v));
  return s;
}

using morvane::bench::numbers_of;

std::vector<std::string> words_of(const std::string& dicts, int len) {
  return morvane::bench::words_of(dicts, len, "solve_bench");
}

// The share of letters right, in per cent.
double right_share(const Letters& a, const Letters& b) { return 100.0 * morvane::bench::right_share(a, b); }

// Mode d on one text, the true key length typed; the share of letters right.
double mode_d(const std::string& bin, const std::string& dicts, const Letters& plain, const std::string& key,
              const morvane::ngram::Alphabet& alphabet) {
  char dir[] = "/tmp/solve_bench.XXXXXX";
  if (!mkdtemp(dir)) return 0;
  const std::string d = dir;
  std::ofstream(d + "/plain", std::ios::binary) << bytes_of(plain);
  std::string alph;
  for (auto c : alphabet) alph.push_back(char(0x80 + c));
  std::ofstream(d + "/alph", std::ios::binary) << alph;
  const std::string cmd = "cd " + d + " && '" + bin + "' e plain cipher '" + key + "' alph > /dev/null 2>&1 && printf '%s\\n' n " +
                          std::to_string(key.size()) + " n '' n n n '' | MORVANE_DICT_DIR='" + dicts + "' '" + bin +
                          "' d cipher broken > /dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  (void)rc;
  std::ifstream in(d + "/broken", std::ios::binary);
  // Its result holds a letter or "_" (a letter it could not tell) for each letter, in lines.
  Letters broken;
  if (in)
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
      const auto b = static_cast<unsigned char>(*it);
      if (b >= 0x80 && b <= 0x9F) broken.push_back(std::uint8_t(b - 0x80));
      else if (b == '_') broken.push_back(morvane::kLetters);
    }
  std::system(("rm -rf " + d).c_str());
  return right_share(plain, broken);
}

}  // namespace

int main(int argc, char** argv) {
  std::string model_path, corpus_path, dicts, morvane_bin;
  std::vector<int> sizes{150, 300, 500, 800, 2000, 20000}, keys{2, 3, 5, 8, 11, 15};
  int texts = 8, threads = 2;
  double effort = 1;
  std::uint64_t seed = 1;
  bool verbose = false, use_words = true;
  static const option longs[] = {{"model", 1, nullptr, 'm'},  {"corpus", 1, nullptr, 'c'},  {"dicts", 1, nullptr, 'd'},
                                 {"letters", 1, nullptr, 'n'}, {"keys", 1, nullptr, 'k'},    {"texts", 1, nullptr, 't'},
                                 {"threads", 1, nullptr, 'j'}, {"effort", 1, nullptr, 'e'},  {"seed", 1, nullptr, 's'},
                                 {"morvane", 1, nullptr, 'b'}, {"quick", 0, nullptr, 'q'},   {"verbose", 0, nullptr, 'v'},
                                 {"no-words", 0, nullptr, 'w'},
                                 {nullptr, 0, nullptr, 0}};
  for (int c; (c = getopt_long(argc, argv, "", longs, nullptr)) != -1;) {
    switch (c) {
      case 'm': model_path = optarg; break;
      case 'c': corpus_path = optarg; break;
      case 'd': dicts = optarg; break;
      case 'n': sizes = numbers_of(optarg); break;
      case 'k': keys = numbers_of(optarg); break;
      case 't': texts = std::atoi(optarg); break;
      case 'j': threads = std::atoi(optarg); break;
      case 'e': effort = std::atof(optarg); break;
      case 's': seed = std::strtoull(optarg, nullptr, 10); break;
      case 'b': morvane_bin = optarg; break;
      case 'q': sizes = {300, 2000}; keys = {3, 8}; texts = 2; break;
      case 'v': verbose = true; break;
      case 'w': use_words = false; break;
      default: return 2;
    }
  }
  if (model_path.empty() || corpus_path.empty() || dicts.empty()) {
    std::fprintf(stderr, "usage: solve_bench --model FILE --corpus FILE --dicts DIR [options]\n");
    return 2;
  }
  // Mode d runs in a folder of its own: the binary and the dictionaries by absolute paths.
  for (std::string* path : {&dicts, &morvane_bin})
    if (!path->empty())
      if (char* full = realpath(path->c_str(), nullptr)) {
        *path = full;
        std::free(full);
      }
  morvane::ngram::Model model;
  if (const auto r = morvane::ngram::load_model(model_path, model); r.status != morvane::ngram::ModelStatus::ok) {
    std::fprintf(stderr, "solve_bench: %s: %s\n", model_path.c_str(), r.message.c_str());
    return 1;
  }
  const Letters corpus = letters_of(slurp(corpus_path));

  std::printf("| letters | key | solved ≥90%% | mean right | median s | mode d ≥90%% | mode d mean |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int n : sizes)
    for (int len : keys) {
      const auto words = words_of(dicts, len);
      int good = 0, d_good = 0;
      double sum = 0, d_sum = 0;
      std::vector<double> times;
      for (int t = 0; t < texts; ++t) {
        Rng rng(seed, std::uint64_t(n) * 1000 + std::uint64_t(len) * 50 + std::uint64_t(t));
        const std::size_t at = rng.below(std::uint32_t(corpus.size() - std::size_t(n)));
        const Letters plain(corpus.begin() + long(at), corpus.begin() + long(at) + n);
        const std::string word = words[rng.below(std::uint32_t(words.size()))];
        std::vector<int> key;
        for (unsigned char b : word) key.push_back(b - 0x80);
        morvane::ngram::Alphabet alphabet;
        for (int i = 0; i < morvane::kLetters; ++i) alphabet[std::size_t(i)] = std::uint8_t(i);
        for (int i = morvane::kLetters - 1; i > 0; --i) std::swap(alphabet[std::size_t(i)], alphabet[rng.below(std::uint32_t(i + 1))]);
        const Letters cipher = morvane::ngram::encipher(plain, key, alphabet);

        morvane::ngram::SolveOptions options;
        options.seed = seed * 1000 + std::uint64_t(t);
        options.threads = threads;
        options.effort = effort;
        if (use_words)
          options.key_words = [&](int l) {
            std::vector<std::vector<int>> out;
            for (const std::string& w : words_of(dicts, l)) {
              std::vector<int> k;
              for (unsigned char b : w) k.push_back(b - 0x80);
              out.push_back(std::move(k));
            }
            return out;
          };
        const auto started = std::chrono::steady_clock::now();
        const Letters sample(cipher.begin(), cipher.begin() + long(std::min(cipher.size(), morvane::ngram::kMaxSampleLetters)));
        const auto result = morvane::ngram::solve(model, sample, options);
        const Letters found = morvane::ngram::decipher(cipher, result.best.key, result.best.alphabet);
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double right = right_share(plain, found);
        good += right >= 90;
        sum += right;
        times.push_back(secs);
        double d_right = 0;
        if (!morvane_bin.empty()) {
          d_right = mode_d(morvane_bin, dicts, plain, word, alphabet);
          d_good += d_right >= 90;
          d_sum += d_right;
        }
        if (verbose) {
          const Letters p_sample(plain.begin(), plain.begin() + long(sample.size()));
          std::fprintf(stderr, "%6d %2d #%d right %5.1f%% len %2d time %6.2fs score %.3f true %.3f%s\n", n, len, t, right,
                       result.best.key_len, secs, result.best.score, model.score(p_sample),
                       morvane_bin.empty() ? "" : (" mode d " + std::to_string(int(d_right)) + "%").c_str());
        }
      }
      std::sort(times.begin(), times.end());
      const double median = times.empty() ? 0 : (times[(times.size() - 1) / 2] + times[times.size() / 2]) / 2;
      if (morvane_bin.empty())
        std::printf("| %d | %d | %d/%d | %.1f%% | %.2f | | |\n", n, len, good, texts, sum / texts, median);
      else
        std::printf("| %d | %d | %d/%d | %.1f%% | %.2f | %d/%d | %.1f%% |\n", n, len, good, texts, sum / texts, median, d_good,
                    texts, d_sum / texts);
      std::fflush(stdout);
    }
  return 0;
}
