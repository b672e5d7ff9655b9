// The whole search: key lengths from the periodic statistics, restarts at each length
// on the worker threads, the lengths compared, the result's figures.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

#include "ngram/parallel.h"
#include "ngram/search.h"
#include "ngram/solver.h"

namespace morvane::ngram {
namespace {

using Clock = std::chrono::steady_clock;

// One restart's outcome.
struct Outcome {
  std::int64_t sum = 0;
  int restart = 0;
  std::vector<int> key;
  Positions pos{};
};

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
  if (options.key) {
    lo = hi = int(options.key->size());
    for (int k : *options.key)
      if (k < 0 || k >= kLetters) lo = 0;
  }
  if (lo < 1 || lo > hi || hi > kMaxKeyLen || model.empty() ||
      (options.alphabet && !valid_alphabet(*options.alphabet))) {
    result.status = SolveStatus::bad_options;
    return result;
  }
  for (std::uint8_t l : sample)
    if (l >= kLetters) {
      result.status = SolveStatus::bad_options;
      return result;
    }
  if (sample.size() < kMinLetters) {
    result.status = SolveStatus::too_short;
    return result;
  }

  const std::vector<int> lengths = options.key ? std::vector<int>{lo} : candidate_lengths(result.ic, lo, hi);
  const double effort = std::clamp(options.effort, 0.01, 100.0);
  const int restarts = std::max(1, int(std::lround(8 * effort)));
  AnnealPlan plan;
  plan.steps = long(40000 * effort);
  plan.fixed_key = bool(options.key);
  plan.fixed_alphabet = bool(options.alphabet);

  struct PerLength {
    int key_len;
    Outcome best;
  };
  std::vector<PerLength> done;
  double best_so_far = 0;
  bool any = false;
  for (std::size_t li = 0; li < lengths.size(); ++li) {
    const int len = lengths[li];
    const SearchSpace space(model, sample, len);
    std::vector<Outcome> outcomes{std::size_t(restarts)};
    run_tasks(restarts, options.threads, [&](int r) {
      Rng rng(options.seed, std::uint64_t(len) * 100000 + std::uint64_t(r));
      std::vector<int> key(std::size_t(len), 0);
      if (options.key) {
        key = *options.key;
      } else {
        for (int j = options.alphabet ? 0 : 1; j < len; ++j) key[std::size_t(j)] = int(rng.below(kLetters));
      }
      const Positions pos = options.alphabet ? positions_of(*options.alphabet) : best_positions(space, key);
      const State s = anneal(State(space, key, pos), plan, rng);
      outcomes[std::size_t(r)] = {s.sum(), r, s.key(), s.pos()};
    });
    const auto best = std::min_element(outcomes.begin(), outcomes.end(), [](const Outcome& a, const Outcome& b) {
      return a.sum != b.sum ? a.sum > b.sum : a.restart < b.restart;
    });
    LengthTrial trial;
    trial.key_len = len;
    trial.score = model.score(decipher(sample, best->key, alphabet_of(best->pos)));
    trial.restarts = restarts;
    for (const auto& o : outcomes) trial.agreeing += o.sum == best->sum;
    for (const auto& o : outcomes) {
      const double s = model.score(decipher(sample, o.key, alphabet_of(o.pos)));
      if (!any || s > best_so_far) best_so_far = s;
      any = true;
      result.course.push_back(best_so_far);
    }
    result.lengths.push_back(trial);
    done.push_back({len, *best});
    if (options.progress) options.progress({len, best_so_far, elapsed(), double(li + 1) / double(lengths.size())});
  }

  // The lengths compared by total log-probability less a charge for each key letter
  // beyond the first: a longer key fits any text a little better by chance.
  const double charge = std::log(double(kLetters));
  auto merit = [&](const PerLength& p) { return double(p.best.sum) / kUnitsPerNat - charge * (p.key_len - 1); };
  std::stable_sort(done.begin(), done.end(), [&](const PerLength& a, const PerLength& b) { return merit(a) > merit(b); });

  for (std::size_t i = 0; i < done.size() && int(i) < std::max(1, options.top); ++i) {
    Candidate c;
    c.key_len = done[i].key_len;
    c.key = done[i].best.key;
    c.alphabet = alphabet_of(done[i].best.pos);
    c.score = model.score(decipher(sample, c.key, c.alphabet));
    result.top.push_back(c);
  }
  result.best = result.top.front();

  if (!options.alphabet) {
    const SearchSpace space(model, sample, result.best.key_len);
    State s(space, result.best.key, done.front().best.pos);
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
