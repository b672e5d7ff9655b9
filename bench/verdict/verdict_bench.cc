// The verdict's calibration: the solver run on many generated cases (slices of a code
// page 866 corpus under random alphabets and keys, with the key length not given, the key
// given or the alphabet given; uniform random letters; texts of a few phrases repeated),
// each recorded with the figures the verdict reads and the share of letters right, then
// tables of the right and the wrong answers' figures and of the verdict against the truth.
//
// usage: verdict_bench --model FILE --corpus FILE --dicts DIR [options]
//   --seed N        the draw of the cases and the solver's seeds (default 1)
//   --threads N     solver threads (default 2)
//   --effort X      the solver's effort (default 1)
//   --cases N       prose cases a length with the key length not given (default 8)
//   --rows FILE     also write one tab-separated line a case to FILE
//   --cell K,N,L,C  instead of the plan: C cases of kind K (prose, prose+key, prose+alph,
//                   random, random+key, random+alph, repeated), N letters, key length L
//                   (0: drawn from 1..15); may be repeated
//   --word-model F  keep the prose's word breaks (random letters get those of a prose
//                   slice) and let the search score them with the word model F
//   --quick         a few short cases, for a smoke run
#include <getopt.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_texts.h"
#include "ngram/model.h"
#include "ngram/rng.h"
#include "ngram/search.h"
#include "ngram/solver.h"
#include "ngram/verdict.h"

namespace {

using morvane::ngram::Alphabet;
using morvane::ngram::Letters;
using morvane::ngram::Rng;
namespace ng = morvane::ngram;

using morvane::bench::letters_of;
using morvane::bench::right_share;

std::string slurp(const std::string& path) { return morvane::bench::slurp(path, "verdict_bench"); }

// The dictionary's words of each length, as letter indices, read once.
class Words {
 public:
  explicit Words(std::string dir) : dir_(std::move(dir)) {}
  const std::vector<std::vector<int>>& of(int len) {
    auto it = cache_.find(len);
    if (it != cache_.end()) return it->second;
    std::vector<std::vector<int>> out;
    for (const std::string& w : morvane::bench::words_of(dir_, len, "verdict_bench")) {
      const Letters l = letters_of(w);
      out.emplace_back(l.begin(), l.end());
    }
    return cache_[len] = std::move(out);
  }

 private:
  std::string dir_;
  std::map<int, std::vector<std::vector<int>>> cache_;
};

enum class Kind { prose, prose_key, prose_alphabet, random, random_key, random_alphabet, repeated };

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::prose: return "prose";
    case Kind::prose_key: return "prose+key";
    case Kind::prose_alphabet: return "prose+alph";
    case Kind::random: return "random";
    case Kind::random_key: return "random+key";
    case Kind::random_alphabet: return "random+alph";
    case Kind::repeated: return "repeated";
  }
  return "?";
}

bool is_random(Kind k) { return k == Kind::random || k == Kind::random_key || k == Kind::random_alphabet; }

struct Case {
  Kind kind;
  std::size_t letters;
  int key_len;
  bool word_key;
};

struct Row {
  Case c{};
  int found_len = 0;
  double score = 0, truth = 0, margin = -1, right = 0, secs = 0, min_conf = 0, word = 0, word_truth = 0;
  bool breaks = false;
  int restarts = 0, agreeing = 0;
  ng::Verdict verdict;
};

Alphabet random_alphabet(Rng& rng) {
  Alphabet a{};
  for (int i = 0; i < morvane::kLetters; ++i) a[std::size_t(i)] = std::uint8_t(i);
  for (int i = morvane::kLetters - 1; i > 0; --i) std::swap(a[std::size_t(i)], a[rng.below(std::uint32_t(i + 1))]);
  return a;
}

// A text's letters and its word breaks (none when the breaks are not kept).
struct Text {
  Letters letters;
  std::vector<bool> breaks;
};

Text slice(const Letters& corpus, const std::vector<bool>& breaks, std::size_t n, Rng& rng) {
  const std::size_t at = rng.below(std::uint32_t(corpus.size() - n));
  Text t{Letters(corpus.begin() + long(at), corpus.begin() + long(at + n)), {}};
  if (!breaks.empty()) {
    t.breaks.assign(breaks.begin() + long(at), breaks.begin() + long(at + n));
    t.breaks[0] = false;
  }
  return t;
}

// A text of `n` letters made of three phrases of 15 to 40 letters from the corpus, drawn
// again and again.
Text repeated_phrases(const Letters& corpus, const std::vector<bool>& breaks, std::size_t n, Rng& rng) {
  std::vector<Text> phrases;
  for (int i = 0; i < 3; ++i) phrases.push_back(slice(corpus, breaks, 15 + rng.below(26), rng));
  Text out;
  while (out.letters.size() < n) {
    const Text& p = phrases[rng.below(3)];
    out.letters.insert(out.letters.end(), p.letters.begin(), p.letters.end());
    if (!breaks.empty()) {
      out.breaks.push_back(out.breaks.size() > 0);
      out.breaks.insert(out.breaks.end(), p.breaks.begin() + 1, p.breaks.end());
    }
  }
  out.letters.resize(n);
  if (!breaks.empty()) out.breaks.resize(n);
  return out;
}

// Every case of a run: `cases` prose texts a length with the key length not given, a few
// with the key or the alphabet given, random letters and repeated phrases.
std::vector<Case> plan(int cases, bool quick, Rng& rng) {
  std::vector<Case> out;
  const std::vector<std::size_t> prose = quick ? std::vector<std::size_t>{100, 300}
                                               : std::vector<std::size_t>{60, 100, 150, 200, 300, 500, 800, 1500, 3000};
  const std::vector<std::size_t> noise = quick ? std::vector<std::size_t>{100, 500}
                                               : std::vector<std::size_t>{100, 150, 200, 300, 500, 800, 1500, 3000};
  const int given = quick ? 1 : std::max(1, cases / 3);
  auto key_len = [&] { return 1 + int(rng.below(15)); };
  for (std::size_t n : prose) {
    for (int i = 0; i < cases; ++i) out.push_back({Kind::prose, n, key_len(), i % 2 == 0});
    for (int i = 0; i < given; ++i) out.push_back({Kind::prose_key, n, key_len(), i % 2 == 0});
    for (int i = 0; i < given; ++i) out.push_back({Kind::prose_alphabet, n, key_len(), i % 2 == 0});
  }
  for (std::size_t n : noise) {
    for (int i = 0; i < (quick ? 1 : 3); ++i) out.push_back({Kind::random, n, 0, false});
    out.push_back({Kind::random_key, n, key_len(), false});
    out.push_back({Kind::random_alphabet, n, 0, false});
  }
  for (std::size_t n : {150, 200, 300, 500})
    for (int i = 0; i < (quick ? 1 : 3); ++i) out.push_back({Kind::repeated, n, key_len(), true});
  return out;
}

// A --cell argument as its cases, or nothing when it names no kind.
std::vector<Case> cell(const std::string& arg, Rng& rng) {
  std::stringstream in(arg);
  std::string kind, n, len, count;
  std::getline(in, kind, ',');
  std::getline(in, n, ',');
  std::getline(in, len, ',');
  std::getline(in, count, ',');
  std::vector<Case> out;
  for (Kind k : {Kind::prose, Kind::prose_key, Kind::prose_alphabet, Kind::random, Kind::random_key,
                 Kind::random_alphabet, Kind::repeated})
    if (kind == kind_name(k))
      for (int i = 0; i < std::atoi(count.c_str()); ++i) {
        const int l = std::atoi(len.c_str());
        const bool keyless = k == Kind::random || k == Kind::random_alphabet;
        out.push_back({k, std::size_t(std::atol(n.c_str())), keyless ? 0 : l > 0 ? l : 1 + int(rng.below(15)), i % 2 == 0});
      }
  return out;
}

// The letters-bucket of a row for the tables, numbered in the order of the lengths.
std::string bucket(std::size_t n) {
  if (n <= 100) return "1: 60-100";
  if (n <= 200) return "2: 150-200";
  if (n <= 500) return "3: 300-500";
  return "4: 800-3000";
}

}  // namespace

int main(int argc, char** argv) {
  std::string model_path, corpus_path, dicts, rows_path, word_model_path;
  int threads = 2, cases = 8;
  double effort = 1;
  std::uint64_t seed = 1;
  bool quick = false;
  std::vector<std::string> cells;
  static const option longs[] = {{"model", 1, nullptr, 'm'},  {"corpus", 1, nullptr, 'c'}, {"dicts", 1, nullptr, 'd'},
                                 {"threads", 1, nullptr, 'j'}, {"effort", 1, nullptr, 'e'}, {"seed", 1, nullptr, 's'},
                                 {"cases", 1, nullptr, 'n'},   {"rows", 1, nullptr, 'r'},   {"quick", 0, nullptr, 'q'},
                                 {"cell", 1, nullptr, 'C'},   {"word-model", 1, nullptr, 'w'},
                                 {nullptr, 0, nullptr, 0}};
  for (int c; (c = getopt_long(argc, argv, "", longs, nullptr)) != -1;) {
    switch (c) {
      case 'm': model_path = optarg; break;
      case 'c': corpus_path = optarg; break;
      case 'd': dicts = optarg; break;
      case 'j': threads = std::atoi(optarg); break;
      case 'e': effort = std::atof(optarg); break;
      case 's': seed = std::strtoull(optarg, nullptr, 10); break;
      case 'n': cases = std::atoi(optarg); break;
      case 'r': rows_path = optarg; break;
      case 'q': quick = true; break;
      case 'C': cells.push_back(optarg); break;
      case 'w': word_model_path = optarg; break;
      default: return 2;
    }
  }
  if (model_path.empty() || corpus_path.empty() || dicts.empty()) {
    std::fprintf(stderr, "usage: verdict_bench --model FILE --corpus FILE --dicts DIR [options]\n");
    return 2;
  }
  ng::Model model;
  if (const auto r = ng::load_model(model_path, model); r.status != ng::ModelStatus::ok) {
    std::fprintf(stderr, "verdict_bench: %s: %s\n", model_path.c_str(), r.message.c_str());
    return 1;
  }
  ng::Model word_model;
  if (!word_model_path.empty())
    if (const auto r = ng::load_model(word_model_path, word_model); r.status != ng::ModelStatus::ok) {
      std::fprintf(stderr, "verdict_bench: %s: %s\n", word_model_path.c_str(), r.message.c_str());
      return 1;
    }
  const std::string corpus_bytes = slurp(corpus_path);
  const Letters corpus = letters_of(corpus_bytes);
  const std::vector<bool> corpus_breaks = word_model_path.empty() ? std::vector<bool>{} : morvane::bench::breaks_of(corpus_bytes);
  Words words(dicts);
  Rng draw(seed, 0x7E4D1C7ull);
  std::vector<Case> all;
  for (const std::string& c : cells) {
    const std::vector<Case> more = cell(c, draw);
    if (more.empty()) {
      std::fprintf(stderr, "verdict_bench: no cases in --cell %s\n", c.c_str());
      return 2;
    }
    all.insert(all.end(), more.begin(), more.end());
  }
  if (cells.empty()) all = plan(cases, quick, draw);
  std::FILE* rows = rows_path.empty() ? nullptr : std::fopen(rows_path.c_str(), "w");
  if (rows)
    std::fprintf(rows,
                 "kind\tletters\tkey_len\tword_key\tfound_len\tscore\ttruth\trussian\trandom\trestarts\tagreeing\t"
                 "margin\tmin_conf\tright\tconfirmed\test\tthreshold\twhy\tsecs\tbreaks\tword\tword_truth\n");

  std::vector<Row> done;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Case& c = all[i];
    Rng rng(seed, 1 + i);
    Text text;
    if (is_random(c.kind)) {
      for (std::size_t j = 0; j < c.letters; ++j) text.letters.push_back(std::uint8_t(rng.below(morvane::kLetters)));
      if (!corpus_breaks.empty()) text.breaks = slice(corpus, corpus_breaks, c.letters, rng).breaks;
    } else if (c.kind == Kind::repeated) {
      text = repeated_phrases(corpus, corpus_breaks, c.letters, rng);
    } else {
      text = slice(corpus, corpus_breaks, c.letters, rng);
    }
    const Letters& plain = text.letters;
    const Alphabet alphabet = random_alphabet(rng);
    std::vector<int> key;
    if (c.key_len > 0) {
      const auto& list = words.of(c.key_len);
      if (c.word_key && !list.empty()) key = list[rng.below(std::uint32_t(list.size()))];
      else
        for (int j = 0; j < c.key_len; ++j) key.push_back(int(rng.below(morvane::kLetters)));
    }
    // Random letters are their own cipher: the key and alphabet given only fix the search.
    const Letters cipher = is_random(c.kind) ? plain : ng::encipher(plain, key, alphabet);

    ng::SolveOptions options;
    options.seed = seed * 100000 + i;
    options.threads = threads;
    options.effort = effort;
    if (c.kind == Kind::prose_key || c.kind == Kind::random_key) options.key = key;
    if (c.kind == Kind::prose_alphabet || c.kind == Kind::random_alphabet) options.alphabet = alphabet;
    options.key_words = [&](int l) { return words.of(l); };
    if (!text.breaks.empty()) {
      options.word_model = &word_model;
      options.word_breaks = text.breaks;
    }
    const auto started = std::chrono::steady_clock::now();
    const ng::SolveResult result = ng::solve(model, cipher, options);
    Row r;
    r.c = c;
    r.secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    r.found_len = result.best.key_len;
    r.score = result.best.score;
    r.truth = is_random(c.kind) ? std::nan("") : model.score(plain);
    r.restarts = result.restarts;
    r.agreeing = result.agreeing;
    r.margin = result.margin ? *result.margin : -1;
    r.min_conf = *std::min_element(result.confidence.begin(), result.confidence.end());
    const Letters found = ng::decipher(cipher, result.best.key, result.best.alphabet);
    r.right = is_random(c.kind) ? 0 : right_share(plain, found);
    r.verdict = ng::judge(model, result, options);
    r.breaks = result.word_breaks_used;
    r.word = result.word_score;
    if (r.breaks && !is_random(c.kind)) {
      const std::optional<ng::WordStream> stream = ng::word_stream(model, options, plain.size());
      if (stream) r.word_truth = word_model.score(ng::stream_of(*stream, plain));
    }
    if (rows) {
      std::fprintf(rows, "%s\t%zu\t%d\t%d\t%d\t%.4f\t%.4f\t%.4f\t%.4f\t%d\t%d\t%.4f\t%.3f\t%.4f\t%d\t%.3f\t%.4f\t%s\t%.2f\t%d\t%.4f\t%.4f\n",
                   kind_name(c.kind), c.letters, c.key_len, int(c.word_key), r.found_len, r.score, r.truth,
                   model.typical_russian(), model.typical_random(), r.restarts, r.agreeing, r.margin, r.min_conf,
                   r.right, int(r.verdict.confirmed), r.verdict.share_right, r.verdict.threshold,
                   ng::why_code(r.verdict.why), r.secs, int(r.breaks), r.word, r.word_truth);
      std::fflush(rows);
    }
    std::fprintf(stderr, "%3zu/%zu %-11s %4zu key %2d found %2d right %5.1f%% score %.3f word %.3f/%.3f %s %.1fs\n", i + 1, all.size(),
                 kind_name(c.kind), c.letters, c.key_len, r.found_len, 100 * r.right, r.score, r.word, r.word_truth,
                 r.verdict.confirmed ? "confirmed" : "-", r.secs);
    done.push_back(r);
  }
  if (rows) std::fclose(rows);

  // The figures of right (at least 90% of the letters) and wrong answers, by kind and
  // length; the score as its lift over the random figure, nats a letter.
  std::printf("Model: Russian %.3f, random %.3f nats a letter.\n", model.typical_russian(), model.typical_random());
  if (!word_model.empty())
    std::printf("Word model: Russian %.3f, random %.3f nats a symbol.\n", word_model.typical_russian(), word_model.typical_random());
  std::printf("\n");
  std::printf("| kind | letters | right | wrong | right: lowest lift | wrong: highest lift | wrong: most agreeing | "
              "wrong: widest margin | right confirmed | wrong confirmed | seconds |\n");
  std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  std::map<std::pair<std::string, std::string>, std::vector<const Row*>> groups;
  for (const Row& r : done) {
    std::string k = kind_name(r.c.kind);
    groups[{k, bucket(r.c.letters)}].push_back(&r);
  }
  int right_n = 0, right_conf = 0, wrong_n = 0, wrong_conf = 0, random_n = 0, random_conf = 0;
  double abs_err = 0;
  for (const auto& [key, rs] : groups) {
    int right = 0, wrong = 0, rc = 0, wc = 0, agree = 0;
    double lo = INFINITY, hi = -INFINITY, widest = -INFINITY, secs = 0;
    for (const Row* r : rs) {
      const double lift = r->score - model.typical_random();
      const bool ok = r->right >= 0.9;
      secs += r->secs;
      abs_err += std::fabs(r->verdict.share_right - r->right);
      if (is_random(r->c.kind)) {
        ++random_n;
        random_conf += r->verdict.confirmed;
      } else if (ok) {
        ++right_n;
        right_conf += r->verdict.confirmed;
      } else {
        ++wrong_n;
        wrong_conf += r->verdict.confirmed;
      }
      if (ok) {
        ++right;
        rc += r->verdict.confirmed;
        lo = std::min(lo, lift);
      } else {
        ++wrong;
        wc += r->verdict.confirmed;
        hi = std::max(hi, lift);
        agree = std::max(agree, r->agreeing);
        if (r->margin >= 0) widest = std::max(widest, r->margin);
      }
    }
    auto fig = [](double x) { return std::isfinite(x) ? std::to_string(x).substr(0, std::to_string(x).find('.') + 3) : std::string("-"); };
    std::printf("| %s | %s | %d | %d | %s | %s | %d | %s | %d/%d | %d/%d | %.1f |\n", key.first.c_str(),
                key.second.c_str() + 3, right, wrong, fig(lo).c_str(), fig(hi).c_str(), agree, fig(widest).c_str(), rc, right,
                wc, wrong, secs);
  }
  std::printf("\nRight decipherments (>= 90%%) confirmed: %d/%d; wrong ones confirmed: %d/%d; random letters confirmed: "
              "%d/%d; mean |estimated - true share right|: %.3f over %zu cases.\n",
              right_conf, right_n, wrong_conf, wrong_n, random_conf, random_n, abs_err / double(done.size()), done.size());
  return 0;
}
