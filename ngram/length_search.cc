// Keys from the beam, ranked by their bigram-fitted alphabets; each finalist alternates
// between the best key for its alphabet and the best alphabet for its key, is repaired
// column by column, and is annealed with tetragrams.
#include "ngram/length_search.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "ngram/bigram_fit.h"
#include "ngram/key_beam.h"
#include "ngram/parallel.h"
#include "ngram/word_keys.h"

namespace morvane::ngram {
namespace {

constexpr int kMask = kLetters - 1;

struct Fitted {
  std::vector<int> key;
  Positions pos{};
  std::int64_t pairs = 0;  // bigram score after the alphabet climb
};

// The alphabet climbed by pairs from the single-letter fit of a full key.
Fitted fit_key(const SearchSpace& space, const std::vector<int>& key, const Positions* start = nullptr) {
  const std::vector<bool> all(key.size(), true);
  BigramFit f(space, key, start ? *start : best_positions(space, key), all);
  f.climb();
  return {key, f.pos(), f.sum()};
}

// The same decipherment with column 0's key letter 0.
void normalise(std::vector<int>& key, Positions& pos) {
  const int r = key[0];
  for (auto& k : key) k = (k - r) & kMask;
  for (auto& p : pos) p = (p - r) & kMask;
}

// Alternates the exact best key for the alphabet with the alphabet climbed for that key
// while the pair score rises.
Fitted alternate(const SearchSpace& space, Fitted f) {
  for (int round = 0; round < 6; ++round) {
    std::vector<int> key = chain_key(space, f.pos);
    Positions pos = f.pos;
    normalise(key, pos);
    if (key == f.key) break;
    Fitted g = fit_key(space, key);
    if (g.pairs <= f.pairs) break;
    f = std::move(g);
  }
  return f;
}

// Tries every letter of every column (column 0 stays), keeping a change whose fitted
// alphabet scores better by pairs, until no change helps (three rounds at most: a key
// that keeps changing is far from any solution).
Fitted repair(const SearchSpace& space, Fitted f) {
  const int len = space.key_len;
  for (int round = 0, better = 1; better && round < 3; ++round) {
    better = 0;
    for (int j = 1; j < len; ++j) {
      Fitted best = f;
      for (int k = 0; k < kLetters; ++k) {
        if (k == f.key[std::size_t(j)]) continue;
        std::vector<int> key = f.key;
        key[std::size_t(j)] = k;
        Fitted g = fit_key(space, key);
        if (g.pairs > best.pairs) best = std::move(g);
      }
      if (best.key != f.key) {
        f = std::move(best);
        better = 1;
      }
    }
  }
  return f;
}

// A random alphabet, for restarts that need one.
Positions random_positions(Rng& rng) {
  Positions pos{};
  std::iota(pos.begin(), pos.end(), 0);
  for (int i = kLetters - 1; i > 0; --i) std::swap(pos[std::size_t(i)], pos[rng.below(std::uint32_t(i + 1))]);
  return pos;
}

}  // namespace

double solved_units(const Model& model, std::size_t letters) {
  const double random = model.typical_random(), russian = model.typical_russian();
  // A search lifts even random letters above the random figure, the more the shorter
  // the text: about 3.2 (60 / n)^0.67 nats a letter with the key length unknown.
  const double fit = 3.2 * std::pow(60.0 / double(std::max<std::size_t>(letters, 1)), 0.67);
  return (random + std::max(0.6 * (russian - random), 1.5 * fit)) * kUnitsPerNat;
}

LengthPlan plan_for(const Model& model, std::size_t letters, int key_len, double effort) {
  LengthPlan p;
  p.solved_units = solved_units(model, letters);
  const double per_column = double(letters) / key_len;
  // Short columns need a wide beam; long ones are settled by their letter counts.
  const double width = per_column >= 400 ? 16 : per_column >= 150 ? 40 : per_column >= 80 ? 120 : 200;
  p.beam_width = std::max(4, int(width * effort));
  // Short columns: beams from other columns too (all of them for short keys).
  p.beam_starts = per_column >= 100 ? 1 : key_len <= 5 ? key_len : 3;
  // Long columns settle the key in the first round when the text is a cipher of prose at
  // all: more finalists would only prolong a search with nothing to find.
  p.finalists = std::max(1, int((per_column >= 150 ? 2 : 8) * effort + 0.5));
  // Long columns leave little to judge: the letter counts nearly settle the key.
  p.judged = std::max(p.finalists, int((per_column >= 400 ? 8 : 48) * effort));
  p.repaired = per_column >= 150 ? 0 : std::max(1, int(2 * effort + 0.5));
  p.word_keys = std::max(200, int(3000 * effort));
  p.word_climbs = std::max(20, int(200 * effort));
  // About 40 moves a letter, fewer for long samples, whose first decipherment is close.
  const double steps = letters >= 2000 ? 20000.0 : std::clamp(40.0 * double(letters), 10000.0, 40000.0);
  p.anneal_steps = long(steps * std::max(0.25, effort));
  return p;
}

LengthResult search_length(const SearchSpace& space, const LengthPlan& plan,
                           const std::optional<std::vector<int>>& given_key,
                           const std::optional<Positions>& given_alphabet,
                           const std::vector<std::vector<int>>* words, std::uint64_t seed, int threads,
                           const std::function<void(std::int64_t, double)>& progress) {
  const int len = space.key_len;
  AnnealPlan anneal_plan;
  anneal_plan.steps = plan.anneal_steps;
  anneal_plan.start_temperature = plan.start_temperature;
  anneal_plan.end_temperature = plan.end_temperature;
  anneal_plan.fixed_key = bool(given_key);
  anneal_plan.fixed_alphabet = bool(given_alphabet);

  // The starting points of the finalists.
  std::vector<Fitted> starts;
  if (given_key && given_alphabet) {
    starts.push_back({*given_key, *given_alphabet, 0});
  } else if (given_alphabet) {
    starts.push_back({chain_key(space, *given_alphabet), *given_alphabet, 0});
  } else if (given_key) {
    starts.push_back(fit_key(space, *given_key));
  } else {
    std::vector<Fitted> fitted;
    if (words) {
      // The key words' keys, already given alphabets climbed by pairs.
      for (WordKey& w : word_keys(space, *words, plan.word_keys, plan.word_climbs, threads))
        fitted.push_back({std::move(w.key), w.pos, w.pairs});
    } else {
      // Beams started at a few different columns: a key lost early in one order may
      // survive in another. Repeated keys are taken once.
      std::vector<BeamKey> beam;
      const int beams = std::clamp(plan.beam_starts, 1, len);
      for (int b = 0; b < beams; ++b) {
        std::vector<BeamKey> more = key_beam(space, plan.beam_width, b * len / beams, threads);
        for (auto& k : more)
          if (std::none_of(beam.begin(), beam.end(), [&](const BeamKey& x) { return x.key == k.key; }))
            beam.push_back(std::move(k));
      }
      fitted.resize(beam.size());
      run_tasks(int(beam.size()), threads, [&](int i) {
        fitted[std::size_t(i)] = fit_key(space, beam[std::size_t(i)].key, &beam[std::size_t(i)].pos);
      });
    }
    std::vector<int> order(fitted.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return fitted[std::size_t(a)].pairs > fitted[std::size_t(b)].pairs;
    });
    // The best by pairs climbed by tetragrams with their keys fixed: a sharper judge of
    // the keys near the solution, whose alphabets the pairs leave a little wrong.
    order.resize(std::min(order.size(), std::size_t(std::max(plan.finalists, plan.judged))));
    std::vector<std::int64_t> judged(order.size());
    AnnealPlan fixed;
    fixed.fixed_key = true;
    run_tasks(int(order.size()), threads, [&](int i) {
      const Fitted& f = fitted[std::size_t(order[std::size_t(i)])];
      judged[std::size_t(i)] = climb(State(space, f.key, f.pos), fixed).sum();
    });
    std::vector<int> rank(order.size());
    std::iota(rank.begin(), rank.end(), 0);
    std::stable_sort(rank.begin(), rank.end(), [&](int a, int b) { return judged[std::size_t(a)] > judged[std::size_t(b)]; });
    for (int i = 0; i < plan.finalists && i < int(rank.size()); ++i)
      starts.push_back(fitted[std::size_t(order[std::size_t(rank[std::size_t(i)])])]);
    if (progress && !judged.empty()) progress(*std::max_element(judged.begin(), judged.end()), 0.5);
  }
  if (starts.empty()) return {};  // no word of this length among the words: nothing searched
  // With a key given, more finalists start from scrambled alphabets.
  const int finalists = !given_alphabet && (given_key || len == 1) ? std::max(1, plan.finalists) : int(starts.size());

  struct Finish {
    std::int64_t sum = 0;
    std::vector<int> key;
    Positions pos{};
    std::vector<std::uint8_t> plain;
  };
  std::vector<Finish> finished;
  const double windows = double(std::max<std::size_t>(1, space.cipher.size() - (kOrder - 1)));
  auto looks_solved = [&](const State& st) { return double(st.sum()) / windows >= plan.solved_units; };
  auto finish = [&](int i) {
    Rng rng(seed, std::uint64_t(len) * 1000003u + std::uint64_t(i));
    Fitted f = starts[std::min(std::size_t(i), starts.size() - 1)];
    const bool free = !given_key && !given_alphabet;
    if ((given_key || len == 1) && !given_alphabet && i > 0) f.pos = random_positions(rng);
    if (free && len > 1) f = alternate(space, std::move(f));
    State s = anneal(State(space, f.key, f.pos), anneal_plan, rng);
    // A key that did not come out is repaired column by column and annealed again; the
    // better of the two stays (the pairs' favourite is not always the tetragrams').
    if (free && len > 1 && i < plan.repaired && !looks_solved(s)) {
      Fitted g = repair(space, f);
      if (g.key != f.key) {
        State t = anneal(State(space, g.key, g.pos), anneal_plan, rng);
        if (t.sum() > s.sum()) s = std::move(t);
      }
    }
    finished[std::size_t(i)] = {s.sum(), s.key(), s.pos(), s.plain()};
  };
  // Rounds of a fixed size, so that where the search stops does not depend on the threads.
  for (int from = 0; from < finalists;) {
    const int to = std::min(finalists, from + std::max(1, plan.round));
    finished.resize(std::size_t(to));
    run_tasks(to - from, threads, [&](int t) { finish(from + t); });
    from = to;
    std::size_t best = 0;
    int agree = 0;
    for (std::size_t i = 0; i < finished.size(); ++i)
      if (finished[i].sum > finished[best].sum) best = i;
    for (const auto& f : finished) agree += f.plain == finished[best].plain;
    if (progress) progress(finished[best].sum, 0.5 + 0.5 * double(to) / double(finalists));
    if (agree >= 2 && double(finished[best].sum) / windows >= plan.solved_units) break;
  }

  LengthResult out;
  out.restarts = int(finished.size());
  std::size_t best = 0;
  for (std::size_t i = 0; i < finished.size(); ++i) {
    if (finished[i].sum > finished[best].sum) best = i;
    out.course.push_back(finished[best].sum);
  }
  out.sum = finished[best].sum;
  out.key = finished[best].key;
  out.pos = finished[best].pos;
  for (const auto& f : finished) out.agreeing += f.plain == finished[best].plain;
  return out;
}

}  // namespace morvane::ngram
