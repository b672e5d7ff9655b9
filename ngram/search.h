// One search at one key length: a decipherment of the sample held letter by letter,
// changed by moves whose score change is computed from the tetragrams they touch.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ngram/assignment.h"
#include "ngram/model.h"
#include "ngram/rng.h"
#include "ngram/solver.h"

namespace morvane::ngram {

using Positions = std::array<int, kLetters>;  // cipher letter -> its position in the alphabet

// The sample, its occurrences by cipher letter, and one key length: what every search at
// that length shares (read-only).
struct SearchSpace {
  SearchSpace(const Model& model, const Letters& cipher, int key_len);
  const Model& model;
  const std::int16_t* table;                     // the order-kOrder table
  Letters cipher;
  int key_len;
  std::array<std::vector<std::int32_t>, kLetters> where;  // positions of each cipher letter
  std::vector<std::array<int, kLetters>> column_counts;   // per column, count of each cipher letter
};

// A key and an alphabet (as positions) with the decipherment they give.
class Decipherment {
 public:
  Decipherment(const SearchSpace& space, const std::vector<int>& key, const Positions& pos);

  std::int64_t sum() const { return sum_; }            // full-context log-probability, units
  const std::vector<int>& key() const { return key_; }
  const Positions& pos() const { return pos_; }
  const Letters& plain() const { return plain_; }
  const SearchSpace& space() const { return *space_; }

  // Each try_ makes a move and returns the score change; accept() keeps it, reject()
  // undoes it. One move is pending at a time.
  // Swaps the alphabet positions of cipher letters a and b.
  std::int64_t try_swap(int a, int b);
  // Sets column j's key letter to k.
  std::int64_t try_key(int j, int k);
  // Moves the key letter of every column in the mask (bit j = column j) by d.
  std::int64_t try_shift(std::uint32_t mask, int d);
  void accept() { move_ = Move::none; }
  void reject();

 private:
  // Applies the new letters of the touched positions and returns the score change.
  std::int64_t apply_touched();
  std::int64_t window_sum() const;

  const SearchSpace* space_;
  std::vector<int> key_;
  Positions pos_;
  Letters plain_;
  std::int64_t sum_ = 0;

  // The move tried last: what it changes, and the old letters to restore.
  enum class Move { none, swap, key, shift } move_ = Move::none;
  int a_ = 0, b_ = 0, k_ = 0;
  std::uint32_t mask_ = 0;
  std::int64_t delta_ = 0;
  std::vector<std::int32_t> touched_;  // positions the move changes, ascending
  std::vector<std::uint8_t> old_;      // their letters before it
};

// Adds to gain[c][q] the single-letter log-likelihood of the letters that cipher letter c
// deciphers to in `column` under key letter `key_letter` if it stood at position q.
void add_column_gain(const SearchSpace& space, Gain32& gain, int column, int key_letter);

// The best alphabet for a key by single-letter statistics: each cipher letter placed where
// the letters it deciphers to are likeliest (an exact assignment).
Positions best_positions(const SearchSpace& space, const std::vector<int>& key, std::int64_t* value = nullptr);

struct AnnealPlan {
  long steps = 20000;         // moves tried
  double start_temperature = 2.0;  // nats
  double end_temperature = 0.05;
  bool fixed_key = false;      // the key was given: only the alphabet moves
  bool fixed_alphabet = false; // the alphabet was given: only the key moves
};

// Anneals a state: swaps of alphabet letters, changes of one key letter and shifts of a
// run of key letters, accepted by the Metropolis rule under a falling temperature; then
// climbs to a local optimum. Returns the best state met.
Decipherment anneal(Decipherment state, const AnnealPlan& plan, Rng& rng);

// Climbs from a state by single moves until none improves it (column 0's key letter
// stays when the alphabet is free).
Decipherment climb(Decipherment state, const AnnealPlan& plan);

// Climbs from a state until no single move of those the plan leaves free improves it:
// any two alphabet letters swapped, any one key letter changed (column 0's too), any run
// of key letters shifted together. With key and alphabet free, the result is turned so
// that column 0's key letter is 0 again (the same decipherment).
Decipherment polish(Decipherment state, const AnnealPlan& plan);

// The same decipherment with column 0's key letter 0: the alphabet turned with the key.
Decipherment turned_to_zero(const Decipherment& state);

}  // namespace morvane::ngram
