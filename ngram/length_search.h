// The search at one key length: keys proposed column by column, ranked by the alphabet
// each fits, the best few repaired by letter pairs and finished by annealing with
// tetragrams.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ngram/search.h"

namespace morvane::ngram {

struct LengthPlan {
  int beam_width = 100;     // partial keys kept per column and measure
  int beam_starts = 1;      // beams, each started at another column
  int word_keys = 3000;     // key words ranked by pairs: the best by single-letter fit
  int word_climbs = 200;    // of them, the best by pairs, their alphabets climbed
  int judged = 48;          // keys best by pairs that the tetragrams judge
  int finalists = 4;        // keys finished with tetragrams
  int repaired = 2;         // of them, how many get the column-by-column key repair
  int round = 2;            // finalists finished together before the search may stop
  long anneal_steps = 20000;
  double start_temperature = 1.0;  // nats
  double end_temperature = 0.05;
  // The search stops after a round once its best decipherment scores at least this a
  // letter (full-context tetragram units a letter) and two finalists agree on it.
  double solved_units = 0;
};

struct LengthResult {
  std::int64_t sum = 0;     // full-context tetragram sum of the best decipherment, units
  std::vector<int> key;
  Positions pos{};
  int restarts = 0;         // finalists searched
  int agreeing = 0;         // finalists that ended on the best decipherment
  std::vector<std::int64_t> course;  // best sum after each finalist, in finalist order
};

// Searches one key length. A given key or alphabet is kept as it is. With neither given,
// the keys come from the beam, or from `words` (key words as letter indices) when that is
// not null; with no word of the space's key length among them nothing is searched and
// the result has no restarts. `progress`, when set, hears now and then (from the calling thread) the best
// full-context sum so far and the share of the work done at this length.
LengthResult search_length(const SearchSpace& space, const LengthPlan& plan,
                           const std::optional<std::vector<int>>& key,
                           const std::optional<Positions>& alphabet,
                           const std::vector<std::vector<int>>* words, std::uint64_t seed, int threads,
                           const std::function<void(std::int64_t, double)>& progress = {});

// The plan for a sample of `letters` letters at key length `key_len`, scaled by `effort`.
LengthPlan plan_for(const Model& model, std::size_t letters, int key_len, double effort);

// The score a letter (full-context units) above which a decipherment of `letters` letters
// looks solved: well above what the search makes of letters with no language in them.
double solved_units(const Model& model, std::size_t letters);

}  // namespace morvane::ngram
