// The whole search: key lengths from the periodic statistics, restarts at each length
// on the worker threads, the lengths compared, the result's figures.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

#include "ngram/length_search.h"
#include "ngram/search.h"
#include "ngram/solver.h"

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
  for (int c = 0; c < kLetters; ++c) a[std::size_t(pos[std::size_t(c)])] = std::uint8_t(c);
  return a;
}

Positions positions_of(const Alphabet& a) {
  Positions pos{};
  for (int q = 0; q < kLetters; ++q) pos[a[std::size_t(q)]] = q;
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

// The lengths worth a search, likeliest first: those whose columns' mean index of
// coincidence is highest, and the divisors of those (a multiple of the true length
// shows the same statistics).
std::vector<int> candidate_lengths(const std::array<LengthIc, kTrialLengths>& ic, int lo, int hi) {
  std::vector<int> all;
  for (int l = lo; l <= hi; ++l) all.push_back(l);
  std::stable_sort(all.begin(), all.end(), [&](int a, int b) { return ic[std::size_t(a - 1)].mean > ic[std::size_t(b - 1)].mean; });
  std::vector<int> out;
  auto add = [&](int l) {
    if (std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
  };
  for (std::size_t i = 0; i < all.size() && i < 3; ++i) {
    for (int d = lo; d < all[i]; ++d)
      if (all[i] % d == 0 && ic[std::size_t(d - 1)].mean > 0.8 * ic[std::size_t(all[i] - 1)].mean) add(d);
    add(all[i]);
  }
  return out;
}

}  // namespace

SolveResult solve(const Model& model, const Letters& cipher, const SolveOptions& options) {
  const auto started = Clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
  SolveResult result;
  const Letters sample(cipher.begin(), cipher.begin() + long(std::min(cipher.size(), kMaxSampleLetters)));
  result.letters_used = sample.size();
  result.ic = periodic_ic(sample);

  int lo = std::max(1, options.min_key_len), hi = std::min(kTrialLengths, options.max_key_len);
  bool bad = model.empty() || (options.alphabet && !valid_alphabet(*options.alphabet));
  if (options.key) {
    lo = hi = int(options.key->size());
    for (int k : *options.key) bad = bad || k < 0 || k >= kLetters;
  }
  bad = bad || lo < 1 || lo > hi || hi > kMaxKeyLen;
  for (std::uint8_t l : sample) bad = bad || l >= kLetters;
  if (bad) {
    result.status = SolveStatus::bad_options;
    return result;
  }
  if (sample.size() < kMinLetters) {
    result.status = SolveStatus::too_short;
    return result;
  }

  const std::vector<int> lengths = options.key ? std::vector<int>{lo} : candidate_lengths(result.ic, lo, hi);
  const double effort = std::clamp(options.effort, 0.05, 20.0);
  const int threads = std::max(1, options.threads);
  const std::optional<Positions> given_alphabet =
      options.alphabet ? std::optional<Positions>(positions_of(*options.alphabet)) : std::nullopt;
  const double windows = double(std::max<std::size_t>(1, sample.size() - (kOrder - 1)));

  struct PerLength {
    int key_len;
    LengthResult found;
    bool from_words = false;
  };
  std::vector<PerLength> done;
  std::int64_t best_sum = INT64_MIN;
  const double solved = solved_units(model, sample.size());
  int solved_len = 0;
  // The key words are tried at a length that the statistics alone did not solve, where
  // both the key and the alphabet are free and the columns are short (longer ones the
  // statistics settle).
  std::vector<bool> words_at(lengths.size(), false);
  for (std::size_t li = 0, n = 0; li < lengths.size() && n < kWordLengths; ++li)
    if (options.key_words && !options.key && !options.alphabet && sample.size() < kWordColumns * std::size_t(lengths[li]))
      words_at[li] = true, ++n;
  const std::size_t planned = lengths.size() + std::size_t(std::count(words_at.begin(), words_at.end(), true));
  // Searches one length, by the statistics alone or from the key words; step counts the
  // searches run, for the progress line.
  auto try_length = [&](int len, const std::vector<std::vector<int>>* words, std::size_t step) {
    const SearchSpace space(model, sample, len);
    const LengthPlan plan = plan_for(model, sample.size(), len, effort);
    std::function<void(std::int64_t, double)> hear;
    if (options.progress)
      hear = [&](std::int64_t sum, double share) {
        const double so_far = double(std::max(best_sum, sum)) / kUnitsPerNat / windows;
        options.progress({len, so_far, elapsed(), (double(step) + share) / double(planned)});
      };
    const std::uint64_t seed = mix64(options.seed) ^ std::uint64_t(len) ^ (words ? 0x5744ull << 32 : 0);
    LengthResult found = search_length(space, plan, options.key, given_alphabet, words, seed, threads, hear);
    if (found.restarts == 0) return;  // none of the words could be a key of this length
    for (const auto s : found.course) {
      best_sum = std::max(best_sum, s);
      result.course.push_back(double(best_sum) / kUnitsPerNat / windows);
    }
    // A key that repeats with a shorter period is the solution at that period.
    int period = len;
    for (int d = 1; d < len; ++d) {
      if (len % d || d < lo) continue;
      bool repeats = true;
      for (int j = d; j < len; ++j) repeats = repeats && found.key[std::size_t(j)] == found.key[std::size_t(j - d)];
      if (repeats) {
        period = d;
        break;
      }
    }
    if (period < len) found.key.resize(std::size_t(period));
    const double score = model.score(decipher(sample, found.key, alphabet_of(found.pos)));
    // A length searched twice keeps one entry: its best score, all its searches.
    auto trial = std::find_if(result.lengths.begin(), result.lengths.end(), [&](const LengthTrial& t) { return t.key_len == len; });
    if (trial == result.lengths.end()) {
      result.lengths.push_back({len, score, 0, 0, 0});
      trial = result.lengths.end() - 1;
    }
    if (trial->restarts == 0 || score > trial->score) {
      trial->score = score;
      trial->agreeing = found.agreeing;
    }
    trial->restarts += found.restarts;
    if (words) trial->words = int(words->size());
    // Once a length looks solved, the others cannot do better than its multiples would.
    if (double(found.sum) / windows >= solved) solved_len = period;
    done.push_back({period, std::move(found), words != nullptr});
    if (options.progress)
      options.progress({len, double(best_sum) / kUnitsPerNat / windows, elapsed(),
                        solved_len ? 1.0 : double(step + 1) / double(planned)});
  };
  for (std::size_t li = 0, step = 0; li < lengths.size() && !solved_len; ++li) {
    try_length(lengths[li], nullptr, step++);
    if (solved_len || !words_at[li]) continue;
    const std::vector<std::vector<int>> words = options.key_words(lengths[li]);
    if (!words.empty()) try_length(lengths[li], &words, step);
    ++step;
  }

  // The lengths compared by total log-probability less a charge for each key letter
  // beyond the first: a longer key fits any text a little better by chance, and a
  // multiple of the true length reaches the same decipherment with more letters.
  const double charge = std::log(double(kLetters));
  auto merit = [&](const PerLength& p) { return double(p.found.sum) / kUnitsPerNat - charge * (p.key_len - 1); };
  std::stable_sort(done.begin(), done.end(), [&](const PerLength& a, const PerLength& b) { return merit(a) > merit(b); });

  std::vector<Letters> shown;  // the decipherments already among the candidates
  for (std::size_t i = 0; i < done.size() && int(result.top.size()) < std::max(1, options.top); ++i) {
    Candidate c;
    c.key_len = done[i].key_len;
    c.key = done[i].found.key;
    c.alphabet = alphabet_of(done[i].found.pos);
    c.from_words = done[i].from_words;
    Letters plain = decipher(sample, c.key, c.alphabet);
    if (std::find(shown.begin(), shown.end(), plain) != shown.end()) continue;
    c.score = model.score(plain);
    shown.push_back(std::move(plain));
    result.top.push_back(c);
  }
  result.best = result.top.front();

  if (!options.alphabet) {
    const SearchSpace space(model, sample, result.best.key_len);
    State s(space, result.best.key, done.front().found.pos);
    for (int q = 0; q < kLetters; ++q) {
      const int a = result.best.alphabet[std::size_t(q)];
      std::int64_t least = INT64_MAX;
      int rival = q;
      for (int b = 0; b < kLetters; ++b) {
        if (b == a) continue;
        const std::int64_t loss = -s.try_swap(a, b);
        s.reject();
        if (loss < least) {
          least = loss;
          rival = s.pos()[std::size_t(b)];
        }
      }
      result.confidence[std::size_t(q)] = std::max<double>(0, double(least) / kUnitsPerNat);
      result.rival[std::size_t(q)] = rival;
    }
  }
  result.elapsed = elapsed();
  return result;
}

}  // namespace morvane::ngram
