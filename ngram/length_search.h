// The search at one key length: keys proposed column by column, ranked by the alphabet
// each fits, the best few repaired by letter pairs and finished by annealing with
// tetragrams.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ngram/search.h"
#include "ngram/substitution.h"

namespace morvane::ngram {

struct LengthPlan {
  int beam_width = 100;     // partial keys kept per column and measure
  int beam_starts = 1;      // beams, each started at another column
  int word_keys = 3000;     // key words ranked by pairs: the best by single-letter fit
  int word_climbs = 200;    // of them, the best by pairs, their alphabets climbed
  int word_searched = 0;    // or, when above 0, the best by a climb searched as substitutions
  int word_kicks = 10;      // the kicks of each of those searches
  int judged = 48;          // keys best by pairs that the tetragrams judge
  int finalists = 4;        // keys finished with tetragrams
  int repaired = 2;         // of them, how many get the column-by-column key repair
  int round = 2;            // finalists finished together before the search may stop
  AnnealPlan anneal;        // the annealing of each finalist (what is fixed aside)
  SubstitutionPlan substitution;  // the search of each finalist at key length 1 (or with the key given)
  // With neither key nor alphabet given, each finalist is also searched as a substitution
  // from its start (its key letters moving too) and the better end kept.
  bool substitution_finish = false;
  // The search stops after a round once its best decipherment scores at least this a
  // letter (full-context tetragram units a letter) and two finalists agree on it.
  double solved_units = 0;
  // With the word breaks scored: the same bar on the value with the breaks (units a window
  // of the stream), which stands in for solved_units when above 0.
  double word_solved_units = 0;
};

// Where one finalist's search ended.
struct FinalistEnd {
  std::int64_t sum = 0;     // full-context tetragram sum, units
  std::vector<int> key;
  Positions pos{};
};

struct LengthResult {
  std::int64_t sum = 0;     // full-context tetragram sum of the best decipherment, units
  std::int64_t value = 0;   // that sum with the cribs' bonus (SearchSpace), what it was chosen by
  std::vector<int> key;
  Positions pos{};
  int restarts = 0;         // finalists searched
  int agreeing = 0;         // finalists that ended on the best decipherment
  int near = 0;             // finalists that ended on it or within 3% of its letters
  // The highest sum of a finalist that ended farther from the best (none: all near it).
  std::optional<std::int64_t> runner_up;
  std::vector<std::int64_t> course;  // best sum after each finalist, in finalist order
  std::vector<FinalistEnd> ends;     // every finalist's end, in finalist order
};

// What a search at one length starts from: a key or an alphabet given (kept as they
// are), or with neither, key words to try (letter indices; the beam when null).
struct LengthGivens {
  std::optional<std::vector<int>> key;
  std::optional<Positions> alphabet;
  const std::vector<std::vector<int>>* words = nullptr;
};

// Hears now and then (from the calling thread) the best full-context sum so far (INT64_MIN
// before there is one) and the share of the work done at this length (growing).
using LengthProgress = std::function<void(std::int64_t, double)>;

// The search at one key length. With neither a key nor an alphabet given, the keys come
// from the beam, or from the key words when given; with no word of the space's key
// length among them nothing is searched and the result has no restarts.
class LengthSearch {
 public:
  // `stop`, when given and turned true, lets no further round of finalists start once one
  // has ended.
  LengthSearch(const SearchSpace& space, const LengthPlan& plan, LengthGivens givens, std::uint64_t seed,
               int threads, LengthProgress progress = {}, const std::atomic<bool>* stop = nullptr);

  // Runs the search; the same seed gives the same result for any number of threads.
  LengthResult run() const;

  struct Start;   // a key with an alphabet fitted to it by pairs
  struct Finish;  // a finalist after annealing

 private:

  // The starting points of the finalists, best first.
  std::vector<Start> starts() const;
  // The keys the beams propose, each with its alphabet climbed by pairs.
  std::vector<Start> beam_starts() const;
  // Of the keys best by pairs, those best by tetragrams with their keys fixed.
  std::vector<Start> judge(const std::vector<Start>& fitted) const;
  // Finalist i finished from the starts: alternated, annealed, perhaps repaired.
  Finish finish(int i, const std::vector<Start>& starts) const;
  bool free() const { return !givens_.key && !givens_.alphabet; }
  // Whether a result of this letters' sum and value() looks solved (LengthPlan::solved_units).
  bool looks_solved(std::int64_t sum, std::int64_t value) const;

  const SearchSpace& space_;
  const LengthPlan& plan_;
  LengthGivens givens_;
  AnnealPlan anneal_;
  std::uint64_t seed_;
  int threads_;
  LengthProgress progress_;
  const std::atomic<bool>* stop_;
};

// The plan for a sample of `letters` letters at key length `key_len`, scaled by `effort`.
// With `words` (the word breaks scored), the plan stops on the value with the breaks and
// gives a simple substitution of very few letters more kicks.
LengthPlan plan_for(const Model& model, std::size_t letters, int key_len, double effort,
                    const WordStream* words = nullptr);

// Whether a decipherment of this letters' sum and value() in `space` looks solved to
// `plan`: its value with the breaks against word_solved_units where the space scores them
// and no crib adds to the value, else its sum against solved_units.
bool looks_solved(const LengthPlan& plan, const SearchSpace& space, std::int64_t sum, std::int64_t value);

// The planned effort of a search at one key length with `plan`, in annealing steps (the
// finalists' starts reckoned in as a fixed share): what the progress weighs searches by.
double planned_effort(const LengthPlan& plan, int key_len);

// The score a letter (full-context units) above which a decipherment of `letters` letters
// looks solved to the search (ngram/verdict.h).
double solved_units(const Model& model, std::size_t letters);

}  // namespace morvane::ngram
