// The whole search: key lengths from the periodic statistics, restarts at each length
// on the worker threads, the lengths compared, the result's figures.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

#include "ngram/length_search.h"
#include "ngram/search.h"
#include "ngram/solver.h"
#include "ngram/verdict.h"

namespace morvane::ngram {
namespace {

using Clock = std::chrono::steady_clock;

// Columns of fewer letters than this get the key words tried (SolveOptions::key_words), at
// kWordLengths lengths at most, the first such in the order searched: the true length of a
// short text comes first or second in that order, and a text that is no cipher of Russian
// should not cost every dictionary.
constexpr std::size_t kWordColumns = 150;
constexpr std::size_t kWordLengths = 3;

Alphabet alphabet_of(const Positions& pos) {
  Alphabet a{};
  for (int c = 0; c < kLetters; ++c) a[pos[c]] = std::uint8_t(c);
  return a;
}

Positions positions_of(const Alphabet& a) {
  Positions pos{};
  for (int q = 0; q < kLetters; ++q) pos[a[q]] = q;
  return pos;
}

bool valid_alphabet(const Alphabet& a) {
  std::array<bool, kLetters> seen{};
  for (auto c : a) {
    if (c >= kLetters || seen[c]) return false;
    seen[c] = true;
  }
  return true;
}

struct KeyLengths {
  int lo = 0, hi = 0;
};

// The key lengths the options allow, or nothing when the options or the sample cannot be
// searched.
std::optional<KeyLengths> allowed_lengths(const Model& model, const Letters& sample, const SolveOptions& options) {
  KeyLengths k{std::max(1, options.min_key_len), std::min(kMaxKeyLen, options.max_key_len)};
  bool bad = model.empty() || (options.alphabet && !valid_alphabet(*options.alphabet));
  if (options.key) {
    k.lo = k.hi = int(options.key->size());
    for (int l : *options.key) bad = bad || l < 0 || l >= kLetters;
  }
  bad = bad || k.lo < 1 || k.lo > k.hi || k.hi > kMaxKeyLen;
  for (std::uint8_t l : sample) bad = bad || l >= kLetters;
  if (bad) return std::nullopt;
  return k;
}

// The lengths worth a search, likeliest first: those whose columns' mean index of
// coincidence is highest, and the divisors of those (a multiple of the true length
// shows the same statistics).
std::vector<int> candidate_lengths(const std::array<LengthIc, kMaxKeyLen>& ic, int lo, int hi) {
  std::vector<int> all;
  for (int l = lo; l <= hi; ++l) all.push_back(l);
  std::stable_sort(all.begin(), all.end(), [&](int a, int b) { return ic[a - 1].mean > ic[b - 1].mean; });
  std::vector<int> out;
  auto add = [&](int l) {
    if (std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
  };
  for (std::size_t i = 0; i < all.size() && i < 3; ++i) {
    for (int d = lo; d < all[i]; ++d)
      if (all[i] % d == 0 && ic[d - 1].mean > 0.8 * ic[all[i] - 1].mean) add(d);
    add(all[i]);
  }
  return out;
}

// The shortest period of at least `lo` with which the key repeats (its own length when
// it does not).
int key_period(const std::vector<int>& key, int lo) {
  const int len = int(key.size());
  for (int d = std::max(1, lo); d < len; ++d) {
    if (len % d) continue;
    bool repeats = true;
    for (int j = d; j < len; ++j) repeats = repeats && key[j] == key[j - d];
    if (repeats) return d;
  }
  return len;
}

// One length's search as the comparison of the lengths sees it.
struct PerLength {
  int key_len;
  LengthResult found;
  bool from_words = false;
};

// One run of solve(): the sample, the options, and what the searches found so far.
class Solving {
 public:
  Solving(const Model& model, const Letters& sample, const SolveOptions& options, KeyLengths range,
          Clock::time_point started, SolveResult& result)
      : model_(model), sample_(sample), options_(options), lo_(range.lo), result_(result), started_(started),
        effort_(std::clamp(options.effort, 0.05, 20.0)), threads_(std::max(1, options.threads)),
        windows_(double(std::max<std::size_t>(1, sample.size() - (kOrder - 1)))),
        solved_(solved_units(model, sample.size())) {
    if (options.alphabet) given_alphabet_ = positions_of(*options.alphabet);
  }

  // Searches the lengths in order, with the key words where they are due, until one
  // looks solved; returns every search that found something.
  std::vector<PerLength> search(const std::vector<int>& lengths) {
    const std::vector<bool> words_at = word_lengths(lengths);
    planned_ = lengths.size() + std::count(words_at.begin(), words_at.end(), true);
    for (std::size_t li = 0, step = 0; li < lengths.size() && !solved_len_; ++li) {
      try_length(lengths[li], nullptr, step++);
      if (solved_len_ || !words_at[li]) continue;
      const std::vector<std::vector<int>> words = options_.key_words(lengths[li]);
      if (!words.empty()) try_length(lengths[li], &words, step);
      ++step;
    }
    return std::move(done_);
  }

 private:
  // The key words are tried at a length that the statistics alone did not solve, where
  // both the key and the alphabet are free and the columns are short (longer ones the
  // statistics settle).
  std::vector<bool> word_lengths(const std::vector<int>& lengths) const {
    std::vector<bool> words_at(lengths.size(), false);
    if (!options_.key_words || options_.key || options_.alphabet) return words_at;
    for (std::size_t li = 0, n = 0; li < lengths.size() && n < kWordLengths; ++li)
      if (sample_.size() < kWordColumns * lengths[li]) words_at[li] = true, ++n;
    return words_at;
  }

  double elapsed() const { return std::chrono::duration<double>(Clock::now() - started_).count(); }

  // Searches one length, by the statistics alone or from the key words; step counts the
  // searches run, for the progress line.
  void try_length(int len, const std::vector<std::vector<int>>* words, std::size_t step) {
    const SearchSpace space(model_, sample_, len);
    const LengthPlan plan = plan_for(model_, sample_.size(), len, effort_);
    LengthProgress hear;
    if (options_.progress)
      hear = [&](std::int64_t sum, double share) {
        const double so_far = double(std::max(best_sum_, sum)) / kUnitsPerNat / windows_;
        options_.progress({len, so_far, elapsed(), (double(step) + share) / double(planned_)});
      };
    const std::uint64_t seed = mix64(options_.seed) ^ std::uint64_t(len) ^ (words ? 0x5744ull << 32 : 0);
    LengthResult found = LengthSearch(space, plan, {options_.key, given_alphabet_, words}, seed, threads_, hear).run();
    if (found.restarts == 0) return;  // none of the words could be a key of this length
    for (const auto s : found.course) {
      best_sum_ = std::max(best_sum_, s);
      result_.course.push_back(double(best_sum_) / kUnitsPerNat / windows_);
    }
    // A key that repeats with a shorter period is the solution at that period.
    const int period = key_period(found.key, lo_);
    found.key.resize(period);
    note_trial(len, found, words);
    // Once a length looks solved, the others cannot do better than its multiples would.
    if (double(found.sum) / windows_ >= solved_) solved_len_ = period;
    done_.push_back({period, std::move(found), words != nullptr});
    if (options_.progress)
      options_.progress({len, double(best_sum_) / kUnitsPerNat / windows_, elapsed(),
                         solved_len_ ? 1.0 : double(step + 1) / double(planned_)});
  }

  // Adds a search at `len` to the result's trials: a length searched twice keeps one
  // entry, with its best score and all its searches.
  void note_trial(int len, const LengthResult& found, const std::vector<std::vector<int>>* words) {
    const double score = model_.score(decipher(sample_, found.key, alphabet_of(found.pos)));
    auto trial = std::find_if(result_.lengths.begin(), result_.lengths.end(),
                              [&](const LengthTrial& t) { return t.key_len == len; });
    if (trial == result_.lengths.end()) {
      result_.lengths.push_back({len, score, 0, 0, 0});
      trial = result_.lengths.end() - 1;
    }
    if (trial->restarts == 0 || score > trial->score) {
      trial->score = score;
      trial->agreeing = found.agreeing;
    }
    trial->restarts += found.restarts;
    if (words) trial->words = int(words->size());
  }

  const Model& model_;
  const Letters& sample_;
  const SolveOptions& options_;
  const int lo_;
  SolveResult& result_;
  const Clock::time_point started_;  // when solve() began, for the progress line
  const double effort_;
  const int threads_;
  const double windows_;  // the full-context windows of the sample
  const double solved_;   // the search's "looks solved", units a window
  std::optional<Positions> given_alphabet_;
  std::size_t planned_ = 1;
  std::int64_t best_sum_ = INT64_MIN;
  int solved_len_ = 0;
  std::vector<PerLength> done_;
};

// The searches ranked by total log-probability less a charge for each key letter beyond
// the first (a longer key fits any text a little better by chance, and a multiple of the
// true length reaches the same decipherment with more letters), as candidates with
// different decipherments, best first, up to `top`.
std::vector<Candidate> ranked_candidates(const Model& model, const Letters& sample, std::vector<PerLength>& done,
                                         int top) {
  const double charge = std::log(double(kLetters));
  auto merit = [&](const PerLength& p) { return double(p.found.sum) / kUnitsPerNat - charge * (p.key_len - 1); };
  std::stable_sort(done.begin(), done.end(), [&](const PerLength& a, const PerLength& b) { return merit(a) > merit(b); });
  std::vector<Candidate> out;
  std::vector<Letters> shown;  // the decipherments already among the candidates
  for (std::size_t i = 0; i < done.size() && int(out.size()) < std::max(1, top); ++i) {
    Candidate c;
    c.key_len = done[i].key_len;
    c.key = done[i].found.key;
    c.alphabet = alphabet_of(done[i].found.pos);
    c.from_words = done[i].from_words;
    Letters plain = decipher(sample, c.key, c.alphabet);
    if (std::find(shown.begin(), shown.end(), plain) != shown.end()) continue;
    c.score = model.score(plain);
    shown.push_back(std::move(plain));
    out.push_back(c);
  }
  return out;
}

// For each position of the best alphabet: what the sample loses by the cheapest swap of
// its letter with another, and that rival's position.
void measure_confidence(const Model& model, const Letters& sample, const Positions& pos, SolveResult& result) {
  const SearchSpace space(model, sample, result.best.key_len);
  Decipherment s(space, result.best.key, pos);
  for (int q = 0; q < kLetters; ++q) {
    const int a = result.best.alphabet[q];
    std::int64_t least = INT64_MAX;
    int rival = q;
    for (int b = 0; b < kLetters; ++b) {
      if (b == a) continue;
      const std::int64_t loss = -s.try_swap(a, b);
      s.reject();
      if (loss < least) {
        least = loss;
        rival = s.pos()[b];
      }
    }
    result.confidence[q] = std::max<double>(0, double(least) / kUnitsPerNat);
    result.rival[q] = rival;
  }
}

// The best search's restarts, how many agreed on the best and its margin over another.
void note_agreement(const Letters& sample, const LengthResult& found, SolveResult& result) {
  const double windows = double(std::max<std::size_t>(1, sample.size() - (kOrder - 1)));
  result.restarts = found.restarts;
  result.agreeing = found.near;
  if (found.runner_up) result.margin = double(found.sum - *found.runner_up) / kUnitsPerNat / windows;
}

}  // namespace

SolveResult solve(const Model& model, const Letters& cipher, const SolveOptions& options) {
  const auto started = Clock::now();
  SolveResult result;
  const Letters sample(cipher.begin(), cipher.begin() + long(std::min(cipher.size(), kMaxSampleLetters)));
  result.letters_used = sample.size();
  result.ic = periodic_ic(sample);

  const std::optional<KeyLengths> range = allowed_lengths(model, sample, options);
  if (!range) {
    result.status = SolveStatus::bad_options;
    return result;
  }
  if (sample.size() < kMinLetters) {
    result.status = SolveStatus::too_short;
    return result;
  }
  const std::vector<int> lengths =
      options.key ? std::vector<int>{range->lo} : candidate_lengths(result.ic, range->lo, range->hi);
  std::vector<PerLength> done = Solving(model, sample, options, *range, started, result).search(lengths);

  result.top = ranked_candidates(model, sample, done, options.top);
  result.best = result.top.front();
  result.degenerate = degeneracy(model, sample, result.ic, result.best.score);
  note_agreement(sample, done.front().found, result);
  if (!options.alphabet) measure_confidence(model, sample, done.front().found.pos, result);
  result.elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  return result;
}

}  // namespace morvane::ngram
