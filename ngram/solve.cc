// The whole search: key lengths from the periodic statistics, restarts at each length
// on the worker threads, the lengths compared, the result's figures.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

#include "ngram/key_beam.h"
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

// Texts of fewer letters than this are always searched at key length 1.
constexpr std::size_t kShortTextLetters = 250;
constexpr std::size_t kWordLengths = 3;

// The places a crib of unknown place is tried at, after the first searches.
constexpr std::size_t kCribTries = 4;
// The width of the beam that ranks those places.
constexpr int kCribBeam = 16;

Alphabet alphabet_of(const Positions& pos, int n) {
  Alphabet a{};
  for (int c = 0; c < n; ++c) a[pos[c]] = std::uint8_t(c);
  return a;
}

Positions positions_of(const Alphabet& a, int n) {
  Positions pos{};
  for (int q = 0; q < n; ++q) pos[a[q]] = q;
  return pos;
}

struct KeyLengths {
  int lo = 0, hi = 0;
};

// The key lengths the options allow, or nothing when the options or the sample cannot be
// searched.
std::optional<KeyLengths> allowed_lengths(const Model& model, const Letters& sample, const SolveOptions& options) {
  KeyLengths k{std::max(1, options.min_key_len), std::min(kMaxKeyLen, options.max_key_len)};
  const int n = model.alphabet_size();
  // The searches read tables of the letters alone: a model with word breaks is none of them.
  bool bad = model.empty() || model.word_breaks() || (options.alphabet && !is_alphabet(*options.alphabet, n));
  if (options.known_alphabet) {
    PerLetter<bool> seen{};
    for (int q = 0; q < kMaxAlphabet; ++q) {
      const int l = (*options.known_alphabet)[std::size_t(q)];
      if (l < 0) continue;
      bad = bad || q >= n || l >= n || seen[std::size_t(l)];
      if (l < n) seen[std::size_t(l)] = true;
    }
  }
  for (const Crib& c : options.cribs) {
    bad = bad || c.letters.empty();
    for (const int l : c.letters) bad = bad || l < 0 || l >= n;
  }
  if (options.key) {
    k.lo = k.hi = int(options.key->size());
    for (int l : *options.key) bad = bad || l < 0 || l >= n;
  }
  bad = bad || k.lo < 1 || k.lo > k.hi || k.hi > kMaxKeyLen;
  for (std::uint8_t l : sample) bad = bad || l >= n;
  if (bad) return std::nullopt;
  return k;
}

// The lengths worth a search, likeliest first: those whose columns' mean index of
// coincidence is highest, and the divisors of those (a multiple of the true length
// shows the same statistics); in a text of fewer than kShortTextLetters letters, a key of
// one letter before them.
std::vector<int> candidate_lengths(const std::array<LengthIc, kMaxKeyLen>& ic, int lo, int hi, std::size_t letters) {
  std::vector<int> out;
  auto add = [&](int l) {
    if (std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
  };
  // The columns of a short text are too short for their coincidences to rank a key of one
  // letter (60-100 letters of a simple substitution were searched at 7, 13 or 14 alone):
  // it is searched first, a cheap search.
  if (lo <= 1 && letters < kShortTextLetters) add(1);
  std::vector<int> all;
  for (int l = lo; l <= hi; ++l) all.push_back(l);
  std::stable_sort(all.begin(), all.end(), [&](int a, int b) { return ic[a - 1].mean > ic[b - 1].mean; });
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
  Solving(const Model& model, const Letters& sample, const SolveOptions& options, const WordStream* words,
          KeyLengths range, Clock::time_point started, SolveResult& result)
      : model_(model), sample_(sample), options_(options), lo_(range.lo), result_(result), started_(started),
        effort_(std::clamp(options.effort, 0.05, 20.0)), threads_(std::max(1, options.threads)),
        windows_(double(std::max<std::size_t>(1, sample.size() - (kOrder - 1)))),
        words_(words) {
    if (options.alphabet) given_alphabet_ = positions_of(*options.alphabet, model.alphabet_size());
    else if (options.known_alphabet) knowns_.position = options.known_alphabet->at;
    knowns_.cribs = options.cribs;
  }

  // What is known besides the ciphertext, for the searches' spaces.
  const Knowns& knowns() const { return knowns_; }

  // Searches the lengths in order, with the key words where they are due, until one
  // looks solved; returns every search that found something.
  std::vector<PerLength> search(const std::vector<int>& lengths) {
    const std::vector<bool> words_at = word_lengths(lengths);
    // The work planned ahead, each search weighed by its effort, so that the share done
    // grows evenly.
    std::vector<Step> steps;
    for (std::size_t li = 0; li < lengths.size(); ++li)
      for (const bool words : {false, true})
        if (!words || words_at[li])
          steps.push_back({lengths[li], words, planned_effort(plan_for(model_, sample_.size(), lengths[li], effort_),
                                                              lengths[li])});
    for (const Step& s : steps) planned_ += s.effort;
    planned_steps_ = int(steps.size());
    std::vector<std::vector<int>> words;
    for (std::size_t i = 0; i < steps.size() && !solved_len_ && !stopped(); ++i) {
      if (steps[i].words) words = options_.key_words(steps[i].len);
      if (!steps[i].words || !words.empty()) try_length(steps[i], int(i) + 1, steps[i].words ? &words : nullptr);
      before_ += steps[i].effort;
    }
    say(last_step_, last_len_, last_words_, 1.0);
    return std::move(done_);
  }

 private:
  struct Step {
    int len;
    bool words;     // with the key words
    double effort;  // planned (planned_effort)
  };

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

  bool stopped() const { return options_.stop && options_.stop->load(); }

  // Tells the progress: the search under way, and the share done (never less than told
  // before); the best score is the best so far.
  void say(int step, int len, bool words, double done) {
    if (!options_.progress) return;
    told_done_ = std::clamp(std::max(told_done_, done), 0.0, 1.0);
    last_step_ = step, last_len_ = len, last_words_ = words;
    const double best = told_best_ == INT64_MIN ? 0 : double(told_best_) / kUnitsPerNat / windows_;
    options_.progress({len, step, planned_steps_, words, best, elapsed(), told_done_});
  }

  // Searches one length, by the statistics alone or from the key words (search `step` of
  // those planned, from 1).
  void try_length(const Step& at, int step, const std::vector<std::vector<int>>* words) {
    const int len = at.len;
    const SearchSpace space(model_, sample_, len, &knowns_, words_);
    const LengthPlan plan = plan_for(model_, sample_.size(), len, effort_, words_);
    LengthProgress hear;
    if (options_.progress) {
      say(step, len, words != nullptr, before_ / planned_);
      hear = [&](std::int64_t sum, double share) {
        told_best_ = std::max(told_best_, sum);
        say(step, len, words != nullptr, (before_ + share * at.effort) / planned_);
      };
    }
    const std::uint64_t seed = mix64(options_.seed) ^ std::uint64_t(len) ^ (words ? 0x5744ull << 32 : 0);
    LengthResult found =
        LengthSearch(space, plan, {options_.key, given_alphabet_, words}, seed, threads_, hear, options_.stop).run();
    if (found.restarts == 0) return;  // none of the words could be a key of this length
    for (const auto s : found.course) {
      best_sum_ = std::max(best_sum_, s);
      result_.course.push_back(double(best_sum_) / kUnitsPerNat / windows_);
    }
    told_best_ = std::max(told_best_, best_sum_);
    // A key that repeats with a shorter period is the solution at that period.
    const int period = key_period(found.key, lo_);
    found.key.resize(period);
    note_trial(len, found, words);
    // Once a length looks solved, the others cannot do better than its multiples would.
    if (looks_solved(plan, space, found.sum, found.value)) solved_len_ = period;
    done_.push_back({period, std::move(found), words != nullptr});
    say(step, len, words != nullptr, (before_ + at.effort) / planned_);
  }

  // Adds a search at `len` to the result's trials: a length searched twice keeps one
  // entry, with its best score and all its searches.
  void note_trial(int len, const LengthResult& found, const std::vector<std::vector<int>>* words) {
    const int n = model_.alphabet_size();
    const double score = model_.score(decipher(sample_, found.key, alphabet_of(found.pos, n), n));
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
  const WordStream* words_;  // the word breaks the searches score, when they do
  std::optional<Positions> given_alphabet_;
  Knowns knowns_;
  double planned_ = 0;     // the effort of all the searches planned
  double before_ = 0;      // of the searches before the one under way
  int planned_steps_ = 0;
  double told_done_ = 0;   // what the progress was told last
  std::int64_t told_best_ = INT64_MIN;
  int last_step_ = 0, last_len_ = 0;  // the search told of last
  bool last_words_ = false;
  std::int64_t best_sum_ = INT64_MIN;
  int solved_len_ = 0;
  std::vector<PerLength> done_;
};

// A decipherment that may be among the candidates.
struct Pooled {
  int key_len = 0;
  std::vector<int> key;
  Positions pos{};
  bool from_words = false;
};

// The best's single-move neighbours (a swap of two alphabet letters, or one key letter
// changed, as far as each is free), at most `count` of them, those that lose least first.
std::vector<Pooled> neighbours(const Model& model, const Letters& sample, const Knowns& knowns, const WordStream* words,
                               const Pooled& best, bool key_free, bool alphabet_free, std::size_t count) {
  const SearchSpace space(model, sample, best.key_len, &knowns, words);
  Decipherment s(space, best.key, best.pos);
  struct Move {
    std::int64_t delta;
    bool swap;
    int a, b;  // cipher letters swapped, or column and key letter
  };
  std::vector<Move> moves;
  if (alphabet_free)
    for (int a = 0; a < space.n; ++a)
      for (int b = a + 1; b < space.n; ++b) {
        if (space.where[a].empty() && space.where[b].empty()) continue;  // changes nothing
        if (!space.can_swap(a, b)) continue;                              // a known position
        moves.push_back({s.try_swap(a, b), true, a, b});
        s.reject();
      }
  if (key_free)
    for (int j = 0; j < best.key_len; ++j)
      for (int k = 0; k < space.n; ++k) {
        if (k == best.key[std::size_t(j)]) continue;
        moves.push_back({s.try_key(j, k), false, j, k});
        s.reject();
      }
  std::stable_sort(moves.begin(), moves.end(), [](const Move& x, const Move& y) { return x.delta > y.delta; });
  std::vector<Pooled> out;
  for (std::size_t i = 0; i < moves.size() && out.size() < count; ++i) {
    Pooled p = best;
    p.from_words = false;
    if (moves[i].swap) std::swap(p.pos[std::size_t(moves[i].a)], p.pos[std::size_t(moves[i].b)]);
    else p.key[std::size_t(moves[i].a)] = moves[i].b;
    out.push_back(std::move(p));
  }
  return out;
}

// The searches ranked by total log-probability less a charge for each key letter beyond
// the first (a longer key fits any text a little better by chance, and a multiple of the
// true length reaches the same decipherment with more letters): the first is the best.
// Up to `top` candidates with different decipherments follow it, by score, from every
// length's best, every finalist's end and the best's nearest neighbours; one that scores
// above the best lost to it on the charge for its longer key and is left out.
std::vector<Candidate> ranked_candidates(const Model& model, const Letters& sample, const Knowns& knowns,
                                         const WordStream* words, std::vector<PerLength>& done, int top, int lo, bool key_free,
                                         bool alphabet_free) {
  const int n = model.alphabet_size();
  const double charge = std::log(double(n));
  auto merit = [&](const PerLength& p) { return double(p.found.value) / kUnitsPerNat - charge * (p.key_len - 1); };
  std::stable_sort(done.begin(), done.end(), [&](const PerLength& a, const PerLength& b) { return merit(a) > merit(b); });
  std::vector<Pooled> pool;
  for (const PerLength& p : done) pool.push_back({p.key_len, p.found.key, p.found.pos, p.from_words});
  if (top > 1) {
    for (const PerLength& p : done)
      for (const FinalistEnd& e : p.found.ends) {
        std::vector<int> key = e.key;
        key.resize(std::size_t(key_period(key, lo)));
        pool.push_back({int(key.size()), std::move(key), e.pos, p.from_words});
      }
    for (Pooled& near : neighbours(model, sample, knowns, words, pool.front(), key_free, alphabet_free, std::size_t(2 * top)))
      pool.push_back(std::move(near));
  }
  std::vector<Candidate> out;
  std::vector<Letters> shown;  // the decipherments already among the candidates
  for (const Pooled& p : pool) {
    Candidate c;
    c.letters = n;
    c.plain_alphabet = straight_alphabet(n);
    c.key_len = p.key_len;
    c.key = p.key;
    c.alphabet = alphabet_of(p.pos, n);
    c.from_words = p.from_words;
    Letters plain = decipher(sample, c.key, c.alphabet, n);
    if (std::find(shown.begin(), shown.end(), plain) != shown.end()) continue;
    c.score = model.score(plain);
    if (!out.empty() && c.score > out.front().score) continue;
    shown.push_back(std::move(plain));
    out.push_back(c);
  }
  std::stable_sort(out.begin() + 1, out.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
  out.resize(std::min(out.size(), std::size_t(std::max(1, top))));
  return out;
}

// For each position of the best alphabet: what the sample loses by the cheapest swap of
// its letter with another, and that rival's position.
void measure_confidence(const Model& model, const Letters& sample, const Knowns& knowns, const Positions& pos,
                        SolveResult& result) {
  Knowns alphabet_only;
  alphabet_only.position = knowns.position;
  const SearchSpace space(model, sample, result.best.key_len, &alphabet_only);
  Decipherment s(space, result.best.key, pos);
  const int n = model.alphabet_size();
  for (int q = 0; q < n; ++q) {
    const int a = result.best.alphabet[q];
    std::int64_t least = INT64_MAX;
    int rival = q;
    if (space.fixed[a] >= 0) {  // known: nothing to be unsure of
      result.confidence[q] = 0;
      result.rival[q] = q;
      continue;
    }
    for (int b = 0; b < n; ++b) {
      if (b == a || !space.can_swap(a, b)) continue;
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

// The cribs of unknown place.
std::vector<Crib> unplaced_cribs(const std::vector<Crib>& cribs) {
  std::vector<Crib> out;
  for (const Crib& c : cribs)
    if (c.at < 0) out.push_back(c);
  return out;
}

// Where best's decipherment of the sample holds each crib: at its place, or its first
// place anywhere when the place is unknown; -1 when not.
std::vector<long> crib_places_found(const Letters& sample, const Candidate& best, const std::vector<Crib>& cribs) {
  const Letters plain = decipher(sample, best.key, best.alphabet, best.letters);
  std::vector<long> out;
  for (const Crib& c : cribs) {
    const Letters word(c.letters.begin(), c.letters.end());
    long found = -1;
    if (c.at >= 0) {
      if (std::size_t(c.at) + word.size() <= plain.size() &&
          std::equal(word.begin(), word.end(), plain.begin() + c.at))
        found = c.at;
    } else if (const auto it = std::search(plain.begin(), plain.end(), word.begin(), word.end()); it != plain.end()) {
      found = long(it - plain.begin());
    }
    out.push_back(found);
  }
  return out;
}

// Each crib of unknown place tried at the places where it fits the letter statistics
// best: at each place it may stand, a narrow beam of keys with the crib placed there, the
// places ranked by the letter pairs of the best key; a full search at the first few,
// added to the searches done, at the key length of the best search so far.
void try_crib_places(const Model& model, const Letters& sample, const SolveOptions& placed, const WordStream* words,
                     Clock::time_point started, SolveResult& result, std::vector<PerLength>& done,
                     const std::vector<Crib>& unplaced) {
  const double charge = std::log(double(model.alphabet_size()));
  const auto lead = std::max_element(done.begin(), done.end(), [charge](const PerLength& a, const PerLength& b) {
    return double(a.found.value) / kUnitsPerNat - charge * a.key_len <
           double(b.found.value) / kUnitsPerNat - charge * b.key_len;
  });
  const int len = lead->key_len;
  const int threads = std::max(1, placed.threads);
  for (std::size_t u = 0; u < unplaced.size(); ++u) {
    const Crib& crib = unplaced[u];
    const std::vector<std::int32_t> places = crib_places(sample, len, crib);
    std::vector<std::int64_t> rank(places.size(), INT64_MIN);
    for (std::size_t k = 0; k < places.size(); ++k) {
      if (placed.stop && placed.stop->load()) return;
      Knowns at;
      if (!placed.alphabet && placed.known_alphabet) at.position = placed.known_alphabet->at;
      at.cribs = placed.cribs;
      at.cribs.push_back({crib.letters, long(places[k])});
      const SearchSpace space(model, sample, len, &at);
      for (const BeamKey& b : key_beam(space, kCribBeam, 0, threads)) rank[k] = std::max(rank[k], b.pairs);
    }
    std::vector<std::size_t> order(places.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rank[a] > rank[b]; });
    for (std::size_t k = 0; k < order.size() && k < kCribTries; ++k) {
      if (placed.stop && placed.stop->load()) return;
      SolveOptions at = placed;
      at.cribs.push_back({crib.letters, long(places[order[k]])});
      at.seed = mix64(placed.seed ^ (std::uint64_t(places[order[k]]) << 20) ^ u);
      at.progress = {};
      at.key_words = {};
      KeyLengths only{len, len};
      for (PerLength& p : Solving(model, sample, at, words, only, started, result).search({len}))
        done.push_back(std::move(p));
    }
  }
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
      options.key ? std::vector<int>{range->lo} : candidate_lengths(result.ic, range->lo, range->hi, sample.size());
  // The cribs of unknown place wait for a first decipherment that says where to try them.
  SolveOptions placed = options;
  placed.cribs.clear();
  for (const Crib& c : options.cribs)
    if (c.at >= 0) placed.cribs.push_back(c);
  const std::optional<WordStream> words = word_stream(model, options, sample.size());
  const WordStream* scored = words ? &*words : nullptr;
  result.word_breaks_used = scored != nullptr;
  std::vector<PerLength> done = Solving(model, sample, placed, scored, *range, started, result).search(lengths);
  if (!done.empty() && placed.cribs.size() < options.cribs.size())
    try_crib_places(model, sample, placed, scored, started, result, done, unplaced_cribs(options.cribs));
  if (options.stop && options.stop->load()) result.status = SolveStatus::stopped;
  if (done.empty()) return result;

  // Every search judged by every crib, wherever it may stand.
  Knowns knowns;
  if (!options.alphabet && options.known_alphabet) knowns.position = options.known_alphabet->at;
  knowns.cribs = options.cribs;
  if (!options.cribs.empty())
    for (PerLength& p : done) {
      const SearchSpace space(model, sample, p.key_len, &knowns, scored);
      p.found.value = Decipherment(space, p.found.key, p.found.pos).value();
    }
  result.top =
      ranked_candidates(model, sample, knowns, scored, done, options.top, range->lo, !options.key, !options.alphabet);
  result.best = result.top.front();
  if (scored)
    result.word_score =
        options.word_model->score(stream_of(*scored, decipher(sample, result.best.key, result.best.alphabet, model.alphabet_size())));
  result.degenerate = degeneracy(model, sample, result.ic, result.best.score);
  note_agreement(sample, done.front().found, result);
  if (!options.alphabet) measure_confidence(model, sample, knowns, done.front().found.pos, result);
  result.crib_found = crib_places_found(sample, result.best, options.cribs);
  result.elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  return result;
}

}  // namespace morvane::ngram
