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
#include "ngram/verdict.h"
#include "ngram/word_keys.h"

namespace morvane::ngram {

struct LengthSearch::Start {
  std::vector<int> key;
  Positions pos{};
  std::int64_t pairs = 0;  // bigram score after the alphabet climb
};

struct LengthSearch::Finish {
  std::int64_t sum = 0;
  std::int64_t value = 0;  // the sum with the cribs' bonus: what the finalists are ranked by
  std::vector<int> key;
  Positions pos{};
  Letters plain;
};

namespace {

// The share of a length's work that finding the finalists' starts is reckoned to take,
// for the progress (the finalists' annealing takes the rest).
constexpr double kStartsShare = 1.0 / 3;

// Samples of fewer letters than this are short: their key words are judged by a short
// substitution search each, and each finalist is searched as a substitution too. Longer
// ones are settled without, and these would only cost them time.
constexpr std::size_t kShortSampleLetters = 250;

// Samples of fewer letters than this, searched as a simple substitution with their word
// breaks, get this many times the kicks.
constexpr std::size_t kFewLetters = 100;
constexpr int kFewLettersKicks = 4;

// How many times its planned restarts a search with the key given may run while its
// restarts do not agree on the best.
constexpr int kUnsureShare = 4;

// A restart whose decipherment differs from the best in at most this share of the
// letters ended near it (LengthResult::near).
constexpr double kNearShare = 0.03;

using Fitted = LengthSearch::Start;

// The alphabet climbed by pairs from the single-letter fit of a full key.
Fitted fit_key(const SearchSpace& space, const std::vector<int>& key, const Positions* start = nullptr) {
  const std::vector<bool> all(key.size(), true);
  BigramFit f(space, key, start ? *start : best_positions(space, key), all);
  f.climb();
  return {key, f.pos(), f.sum()};
}

// The same decipherment with column 0's key letter 0.
void normalise(std::vector<int>& key, Positions& pos, int n) {
  const int r = key[0];
  for (auto& k : key) k = wrap(k - r, n);
  for (int l = 0; l < n; ++l) pos[l] = wrap(pos[l] - r, n);
}

// Alternates the exact best key for the alphabet with the alphabet climbed for that key
// while the pair score rises.
Fitted alternate(const SearchSpace& space, Fitted f) {
  for (int round = 0; round < 6; ++round) {
    std::vector<int> key = chain_key(space, f.pos);
    Positions pos = f.pos;
    normalise(key, pos, space.n);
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
      for (int k = 0; k < space.n; ++k) {
        if (k == f.key[j]) continue;
        std::vector<int> key = f.key;
        key[j] = k;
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
Positions random_positions(Rng& rng, int n) {
  Positions pos{};
  std::iota(pos.begin(), pos.begin() + n, 0);
  for (int i = n - 1; i > 0; --i) std::swap(pos[i], pos[rng.below(std::uint32_t(i + 1))]);
  return pos;
}

}  // namespace

double solved_units(const Model& model, std::size_t letters) {
  return stop_threshold(model.typical_russian(), model.typical_random(), letters) * kUnitsPerNat;
}

LengthPlan plan_for(const Model& model, std::size_t letters, int key_len, double effort, const WordStream* words) {
  LengthPlan p;
  p.solved_units = solved_units(model, letters);
  if (words) p.word_solved_units = word_stop_threshold(words->random, letters) * kUnitsPerNat;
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
  if (letters < kShortSampleLetters) p.word_searched = std::max(20, int(100 * effort));
  // Short columns of a short text: each finalist is searched again as a substitution,
  // its key letters moving too.
  p.substitution_finish = per_column < 150 && letters < kShortSampleLetters;
  p.word_climbs = std::max(20, int(200 * effort));
  // About 40 moves a letter, fewer for long samples, whose first decipherment is close.
  const double steps = letters >= 2000 ? 20000.0 : std::clamp(40.0 * double(letters), 10000.0, 40000.0);
  p.anneal.steps = long(steps * std::max(0.25, effort));
  p.anneal.start_temperature = 1.0;
  p.anneal.end_temperature = 0.05;
  if (key_len == 1) {
    // A simple substitution: restarts of the kicked climb, the first from the letter
    // counts' alphabet, the others from it scrambled a little.
    p.finalists = std::max(2, int(8 * effort + 0.5));
    p.substitution.kicks = std::max(20, int(300 * effort));
    // Very few letters with their breaks scored: the search pays off with more kicks
    // (60 letters, key length given: 6/8 right with the default, 7/8 with four times as many).
    if (words && letters < kFewLetters) p.substitution.kicks *= kFewLettersKicks;
  }
  return p;
}

double planned_effort(const LengthPlan& plan, int key_len) {
  const double finalists = std::max(1, plan.finalists) + (key_len > 1 ? plan.repaired : 0);
  return finalists * double(std::max(1L, plan.anneal.steps)) / (1 - kStartsShare);
}

LengthSearch::LengthSearch(const SearchSpace& space, const LengthPlan& plan, LengthGivens givens,
                           std::uint64_t seed, int threads, LengthProgress progress,
                           const std::atomic<bool>* stop)
    : space_(space), plan_(plan), givens_(std::move(givens)), anneal_(plan.anneal), seed_(seed),
      threads_(threads), progress_(std::move(progress)), stop_(stop) {
  anneal_.fixed_key = bool(givens_.key);
  anneal_.fixed_alphabet = bool(givens_.alphabet);
}

bool looks_solved(const LengthPlan& plan, const SearchSpace& space, std::int64_t sum, std::int64_t value) {
  if (space.words && plan.word_solved_units > 0 && space.cribs == 0)
    return double(value) / space.words->windows() >= plan.word_solved_units;
  const double windows = double(std::max<std::size_t>(1, space.cipher.size() - (kOrder - 1)));
  return double(sum) / windows >= plan.solved_units;
}

bool LengthSearch::looks_solved(std::int64_t sum, std::int64_t value) const {
  return ngram::looks_solved(plan_, space_, sum, value);
}

std::vector<LengthSearch::Start> LengthSearch::starts() const {
  if (givens_.key && givens_.alphabet) return {{*givens_.key, *givens_.alphabet, 0}};
  if (givens_.alphabet) return {{chain_key(space_, *givens_.alphabet), *givens_.alphabet, 0}};
  if (givens_.key) return {fit_key(space_, *givens_.key)};
  std::vector<Start> fitted;
  if (givens_.words) {
    // The key words' keys, already given alphabets climbed by pairs.
    WordKeyPlan words;
    words.fitted = plan_.word_keys;
    words.climbed = plan_.word_climbs;
    words.searched = plan_.word_searched;
    words.kicks = plan_.word_kicks;
    words.seed = seed_ ^ 0x574F5244ull;
    for (WordKey& w : word_keys(space_, *givens_.words, words, threads_))
      fitted.push_back({std::move(w.key), w.pos, w.rank});
  } else {
    fitted = beam_starts();
  }
  if (progress_) progress_(INT64_MIN, kStartsShare / 2);
  return judge(fitted);
}

std::vector<LengthSearch::Start> LengthSearch::beam_starts() const {
  // Beams started at a few different columns: a key lost early in one order may survive
  // in another. Repeated keys are taken once.
  const int len = space_.key_len;
  std::vector<BeamKey> beam;
  const int beams = std::clamp(plan_.beam_starts, 1, len);
  for (int b = 0; b < beams; ++b) {
    if (progress_ && b > 0) progress_(INT64_MIN, kStartsShare / 2 * b / beams);
    std::vector<BeamKey> more = key_beam(space_, plan_.beam_width, b * len / beams, threads_);
    for (auto& k : more)
      if (std::none_of(beam.begin(), beam.end(), [&](const BeamKey& x) { return x.key == k.key; }))
        beam.push_back(std::move(k));
  }
  std::vector<Start> fitted(beam.size());
  run_tasks(int(beam.size()), threads_, [&](int i) { fitted[i] = fit_key(space_, beam[i].key, &beam[i].pos); });
  return fitted;
}

std::vector<LengthSearch::Start> LengthSearch::judge(const std::vector<Start>& fitted) const {
  std::vector<int> order(fitted.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return fitted[a].pairs > fitted[b].pairs; });
  // The best by pairs climbed by tetragrams with their keys fixed: a sharper judge of
  // the keys near the solution, whose alphabets the pairs leave a little wrong.
  order.resize(std::min(order.size(), std::size_t(std::max(plan_.finalists, plan_.judged))));
  std::vector<std::int64_t> judged(order.size());
  AnnealPlan fixed;
  fixed.fixed_key = true;
  run_tasks(int(order.size()), threads_, [&](int i) {
    Start f = fitted[order[i]];
    impose_known(space_, f.key, f.pos, !givens_.key);
    impose_cribs(space_, f.key, f.pos);
    judged[i] = climb(Decipherment(space_, f.key, f.pos), fixed).value();
  });
  std::vector<int> rank(order.size());
  std::iota(rank.begin(), rank.end(), 0);
  std::stable_sort(rank.begin(), rank.end(), [&](int a, int b) { return judged[a] > judged[b]; });
  std::vector<Start> out;
  for (int i = 0; i < plan_.finalists && i < int(rank.size()); ++i) out.push_back(fitted[order[rank[i]]]);
  if (progress_ && !judged.empty()) progress_(*std::max_element(judged.begin(), judged.end()), kStartsShare);
  return out;
}

LengthSearch::Finish LengthSearch::finish(int i, const std::vector<Start>& starts) const {
  const int len = space_.key_len;
  Rng rng(seed_, std::uint64_t(len) * 1000003u + std::uint64_t(i));
  Start f = starts[std::min(std::size_t(i), starts.size() - 1)];
  // Known positions or cribs: the annealing, which keeps the one and counts the other.
  const bool knowns = space_.any_fixed || space_.cribs > 0;
  if ((len == 1 || givens_.key) && !givens_.alphabet && !knowns) {
    // Restarts after the first from random alphabets: other basins than the letter
    // counts' one.
    if (i > 0) f.pos = random_positions(rng, space_.n);
    const Decipherment s =
        polish(search_substitution(Decipherment(space_, f.key, f.pos), plan_.substitution, rng), anneal_);
    return {s.sum(), s.value(), s.key(), s.pos(), s.plain()};
  }
  // With the key given, the later finalists start from scrambled alphabets.
  if (givens_.key && !givens_.alphabet && i > 0) f.pos = random_positions(rng, space_.n);
  if (free() && len > 1) f = alternate(space_, std::move(f));
  impose_known(space_, f.key, f.pos, !givens_.key);
  impose_cribs(space_, f.key, f.pos);
  Decipherment s = anneal(Decipherment(space_, f.key, f.pos), anneal_, rng);
  if (free() && len > 1 && plan_.substitution_finish) {
    // The alphabet searched from the start as a simple substitution, the key letters
    // moving too, then polished: where the start's key is right or nearly so, this finds
    // the alphabet that the annealing of both misses in short texts.
    SubstitutionPlan sp = plan_.substitution;
    sp.key_moves = true;
    Decipherment t = polish(search_substitution(Decipherment(space_, f.key, f.pos), sp, rng), anneal_);
    if (t.value() > s.value()) s = std::move(t);
  }
  // A key that did not come out is repaired column by column and annealed again; the
  // better of the two stays (the pairs' favourite is not always the tetragrams').
  if (free() && len > 1 && i < plan_.repaired && !looks_solved(s.sum(), s.value())) {
    Start g = repair(space_, f);
    if (g.key != f.key) {
      impose_known(space_, g.key, g.pos, !givens_.key);
      impose_cribs(space_, g.key, g.pos);
      Decipherment t = anneal(Decipherment(space_, g.key, g.pos), anneal_, rng);
      if (t.value() > s.value()) s = std::move(t);
    }
  }
  return {s.sum(), s.value(), s.key(), s.pos(), s.plain()};
}

LengthResult LengthSearch::run() const {
  const std::vector<Start> from = starts();
  if (from.empty()) return {};  // no word of this length among the words: nothing searched
  // With a key given (or a key of one letter), more finalists start from scrambled alphabets.
  const int finalists =
      !givens_.alphabet && (givens_.key || space_.key_len == 1) ? std::max(1, plan_.finalists) : int(from.size());
  // The first finalist of the highest sum, and how many ended on its decipherment.
  auto best_of = [](const std::vector<Finish>& finished) {
    std::size_t best = 0;
    for (std::size_t i = 0; i < finished.size(); ++i)
      if (finished[i].value > finished[best].value) best = i;
    return best;
  };
  auto agreeing = [](const std::vector<Finish>& finished, std::size_t best) {
    return int(std::count_if(finished.begin(), finished.end(),
                             [&](const Finish& f) { return f.plain == finished[best].plain; }));
  };
  // Rounds of a fixed size, so that where the search stops does not depend on the threads.
  std::vector<Finish> finished;
  // With the key given the restarts are cheap, each from a scrambled alphabet: while none
  // met another on the best, the search goes on, up to kUnsureShare times as many.
  const int most = givens_.key && !givens_.alphabet ? finalists * kUnsureShare : finalists;
  for (int done = 0; done < most;) {
    if (done > 0 && stop_ && stop_->load()) break;
    if (done >= finalists && agreeing(finished, best_of(finished)) >= 2) break;
    const int to = std::min(most, done + std::max(1, plan_.round));
    finished.resize(to);
    run_tasks(to - done, threads_, [&](int t) { finished[done + t] = finish(done + t, from); });
    done = to;
    const std::size_t best = best_of(finished);
    if (agreeing(finished, best) >= 2 && looks_solved(finished[best].sum, finished[best].value)) break;
    // Rounds beyond the planned ones (the key given, restarts unsettled) stay at the end.
    if (progress_)
      progress_(finished[best].sum, kStartsShare + (1 - kStartsShare) * std::min(1.0, double(to) / double(finalists)));
  }

  LengthResult out;
  out.restarts = int(finished.size());
  for (std::size_t i = 0, lead = 0; i < finished.size(); ++i) {
    if (finished[i].value > finished[lead].value) lead = i;
    out.course.push_back(finished[lead].sum);
    out.ends.push_back({finished[i].sum, finished[i].key, finished[i].pos});
  }
  const std::size_t best = best_of(finished);
  out.sum = finished[best].sum;
  out.value = finished[best].value;
  out.key = finished[best].key;
  out.pos = finished[best].pos;
  out.agreeing = agreeing(finished, best);
  // Restarts that ended within a few letters of the best met it; the runner-up is the best
  // of those that ended elsewhere.
  for (const Finish& f : finished) {
    std::size_t differ = 0;
    for (std::size_t i = 0; i < f.plain.size(); ++i) differ += f.plain[i] != finished[best].plain[i];
    if (double(differ) <= kNearShare * double(f.plain.size())) ++out.near;
    else if (!out.runner_up || f.sum > *out.runner_up) out.runner_up = f.sum;
  }
  return out;
}

}  // namespace morvane::ngram
