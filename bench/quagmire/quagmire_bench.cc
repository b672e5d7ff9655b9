// Accuracy and speed of the Quagmire I, III and IV solver on real prose: slices of a code
// page 866 corpus enciphered with a dictionary key word of 3 to 12 letters (its length
// drawn for each text) and random mixed alphabets, or keyword alphabets from dictionary
// words, broken with the key length not given. One row a cipher and text length: texts
// at least 90% right, mean share right, texts judge() confirms (and of them how many are
// right), median seconds.
//
// usage: quagmire_bench --model FILE --corpus FILE --dicts DIR [options]
//   --ciphers NAME,...  quagmire1,quagmire3,quagmire4 (the default)
//   --letters N,N,...   text lengths (default 300,500)
//   --keys MIN,MAX      key lengths drawn from (default 3,12)
//   --texts N           texts a cell (default 8)
//   --threads N         solver threads (default 2)
//   --effort X          the solver's effort (default 1)
//   --seed N            the draw of the texts and the solver's seeds (default 1)
//   --keyword-alphabets alphabets made from dictionary words (keyword_order)
//   --random            uniform random letters in place of the prose (nothing should be confirmed)
//   --key-given         the true key given to the solver (the alphabets alone searched)
//   --no-words          no dictionary words offered to the search as keys
//   --verbose           one line a text on the error stream
#include <getopt.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "base/periodic.h"
#include "bench/bench_texts.h"
#include "ngram/model.h"
#include "ngram/family.h"
#include "ngram/quagmire.h"
#include "ngram/rng.h"
#include "ngram/verdict.h"

namespace {

using morvane::CipherKind;
using morvane::ngram::Letters;
using morvane::ngram::Rng;

using morvane::bench::items_of;
using morvane::bench::numbers_of;

std::vector<int> indices_of(const std::string& word) {
  std::vector<int> k;
  for (unsigned char b : word) k.push_back(b - 0x80);
  return k;
}

morvane::LetterOrder drawn_order(Rng& rng, bool keyword, const std::vector<std::string>& words) {
  if (keyword) return morvane::keyword_order(indices_of(words[rng.below(std::uint32_t(words.size()))]), morvane::kLetters);
  std::vector<int> a(morvane::kLetters);
  for (int i = 0; i < morvane::kLetters; ++i) a[std::size_t(i)] = i;
  for (int i = morvane::kLetters - 1; i > 0; --i) std::swap(a[std::size_t(i)], a[rng.below(std::uint32_t(i + 1))]);
  return *morvane::LetterOrder::of(a);
}

}  // namespace

int main(int argc, char** argv) {
  std::string model_path, corpus_path, dicts;
  std::vector<std::string> ciphers{"quagmire1", "quagmire3", "quagmire4"};
  std::vector<int> sizes{300, 500}, keys{3, 12};
  int texts = 8, threads = 2;
  double effort = 1;
  std::uint64_t seed = 1;
  bool verbose = false, keyword = false, random_letters = false, key_given = false, use_words = true;
  static const option longs[] = {{"model", 1, nullptr, 'm'},  {"corpus", 1, nullptr, 'c'}, {"dicts", 1, nullptr, 'd'},
                                 {"ciphers", 1, nullptr, 'x'}, {"letters", 1, nullptr, 'n'}, {"keys", 1, nullptr, 'k'},
                                 {"texts", 1, nullptr, 't'},   {"threads", 1, nullptr, 'j'}, {"effort", 1, nullptr, 'e'},
                                 {"seed", 1, nullptr, 's'},    {"verbose", 0, nullptr, 'v'}, {"keyword-alphabets", 0, nullptr, 'a'},
                                 {"random", 0, nullptr, 'r'},  {"key-given", 0, nullptr, 'g'}, {"no-words", 0, nullptr, 'w'},
                                 {nullptr, 0, nullptr, 0}};
  for (int c; (c = getopt_long(argc, argv, "", longs, nullptr)) != -1;) {
    switch (c) {
      case 'm': model_path = optarg; break;
      case 'c': corpus_path = optarg; break;
      case 'd': dicts = optarg; break;
      case 'x': ciphers = items_of(optarg); break;
      case 'n': sizes = numbers_of(optarg); break;
      case 'k': keys = numbers_of(optarg); break;
      case 't': texts = std::atoi(optarg); break;
      case 'j': threads = std::atoi(optarg); break;
      case 'e': effort = std::atof(optarg); break;
      case 's': seed = std::strtoull(optarg, nullptr, 10); break;
      case 'v': verbose = true; break;
      case 'a': keyword = true; break;
      case 'r': random_letters = true; break;
      case 'g': key_given = true; break;
      case 'w': use_words = false; break;
      default: return 2;
    }
  }
  if (model_path.empty() || corpus_path.empty() || dicts.empty() || keys.size() != 2 || keys[0] < 1 || keys[1] < keys[0]) {
    std::fprintf(stderr, "usage: quagmire_bench --model FILE --corpus FILE --dicts DIR [options]\n");
    return 2;
  }
  const morvane::ngram::Model model = morvane::bench::model_at(model_path, "quagmire_bench");
  const Letters corpus = morvane::bench::letters_of(morvane::bench::slurp(corpus_path, "quagmire_bench"));
  const std::vector<std::vector<std::string>> words = morvane::bench::all_words_of(dicts, "quagmire_bench");

  std::printf("| cipher | letters | right ≥90%% | mean right | confirmed (right) | median s |\n");
  std::printf("|---|---:|---:|---:|---:|---:|\n");
  for (const std::string& name : ciphers) {
    const auto kind = morvane::cipher_named(name);
    if (!kind) {
      std::fprintf(stderr, "quagmire_bench: no cipher %s\n", name.c_str());
      return 2;
    }
    const morvane::CipherRule& rule = morvane::cipher_rule(*kind);
    for (int n : sizes) {
      int good = 0, confirmed = 0, confirmed_right = 0;
      double sum = 0;
      std::vector<double> times;
      for (int t = 0; t < texts; ++t) {
        Rng rng(seed, std::uint64_t(n) * 1000 + std::uint64_t(t));
        const int len = keys[0] + int(rng.below(std::uint32_t(keys[1] - keys[0] + 1)));
        const std::size_t at = rng.below(std::uint32_t(corpus.size() - std::size_t(n)));
        Letters plain(corpus.begin() + long(at), corpus.begin() + long(at) + n);
        if (random_letters)
          for (auto& l : plain) l = std::uint8_t(rng.below(morvane::kLetters));
        const std::string word = words[std::size_t(len)][rng.below(std::uint32_t(words[std::size_t(len)].size()))];
        const std::vector<int> key = indices_of(word);
        const auto& alphabet_words = words[std::size_t(std::min(8, std::max(5, len)))];
        const morvane::LetterOrder kp = rule.plain_keyed ? drawn_order(rng, keyword, alphabet_words)
                                                         : morvane::LetterOrder::straight(morvane::kLetters);
        const morvane::LetterOrder kc = rule.one_alphabet ? kp
                                        : rule.cipher_keyed ? drawn_order(rng, keyword, alphabet_words)
                                                            : morvane::LetterOrder::straight(morvane::kLetters);
        const std::vector<int> plain_ints(plain.begin(), plain.end());
        const std::vector<int> enciphered = morvane::encipher_letters(rule, {kp, kc}, key, plain_ints);
        const Letters cipher(enciphered.begin(), enciphered.end());

        morvane::ngram::SolveOptions options;
        options.seed = seed * 1000 + std::uint64_t(t);
        options.threads = threads;
        options.effort = effort;
        if (key_given) options.key = key;
        if (use_words)
          options.key_words = [&](int l) {
            std::vector<std::vector<int>> out;
            if (l >= 1 && l <= 16)
              for (const std::string& w : words[std::size_t(l)]) out.push_back(indices_of(w));
            return out;
          };
        const auto started = std::chrono::steady_clock::now();
        const auto result = morvane::ngram::solve_quagmire(model, cipher, *kind, options);
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const Letters found = morvane::ngram::decipher_candidate(result.best, cipher);
        const double right = 100 * morvane::bench::right_share(plain, found);
        const auto verdict = morvane::ngram::judge(model, result, options);
        good += right >= 90;
        sum += right;
        confirmed += verdict.confirmed;
        confirmed_right += verdict.confirmed && right >= 90;
        times.push_back(secs);
        if (verbose)
          std::fprintf(stderr, "%s %4d key %2d found %2d right %5.1f%% %6.2fs score %.3f true %.3f restarts %d agree %d margin %.3f %s\n",
                       name.c_str(), n, len, result.best.key_len, right, secs, result.best.score, model.score(plain),
                       result.restarts, result.agreeing, result.margin.value_or(-1), morvane::ngram::why_code(verdict.why));
      }
      std::sort(times.begin(), times.end());
      const double median = times.empty() ? 0 : (times[(times.size() - 1) / 2] + times[times.size() / 2]) / 2;
      std::printf("| %s | %d | %d/%d | %.1f%% | %d (%d) | %.2f |\n", name.c_str(), n, good, texts, sum / texts, confirmed,
                  confirmed_right, median);
      std::fflush(stdout);
    }
  }
}
