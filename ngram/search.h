// One search at one key length: a decipherment of the sample held letter by letter,
// changed by moves whose score change is computed from the tetragrams they touch.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ngram/assignment.h"
#include "ngram/model.h"
#include "ngram/rng.h"
#include "ngram/solver.h"

namespace morvane::ngram {

using Positions = PerLetter<int>;  // cipher letter -> its position in the alphabet (0..n-1 used)

// The order-kOrder table index of the window of letters ending at p[e], in an alphabet
// of n letters; N = kLetters is the 32-letter alphabet's, whose index is a few shifts.
template <int N>
inline std::size_t window_index(const std::uint8_t* p, std::ptrdiff_t e, int n) {
  if constexpr (N == kLetters) {
    return std::size_t((p[e - 3] << 15) | (p[e - 2] << 10) | (p[e - 1] << 5) | p[e]);
  } else {
    const std::size_t m = std::size_t(n);
    return ((std::size_t(p[e - 3]) * m + p[e - 2]) * m + p[e - 1]) * m + p[e];
  }
}

// What is known besides the ciphertext: alphabet positions and words of the plaintext.
struct Knowns {
  PerLetter<int> position;  // alphabet position -> its cipher letter, -1 when unknown
  std::vector<Crib> cribs;             // words of the plaintext (SolveOptions::cribs)
  Knowns() { position.fill(-1); }
};

// A letter of a crib at one of its places: the plain letter that sample position should
// decipher to, and the place (SearchSpace::place_crib) it belongs to.
struct CribMark {
  std::int32_t place = 0;
  std::uint8_t letter = 0;
};

// A letter of a crib whose place is known, as its column sees it.
struct ColumnCrib {
  int cipher = 0;
  int plain = 0;
};

// What a crib letter of a known place adds to the single-letter fit of an alphabet that
// deciphers it as the crib says, units: enough to outweigh the letter statistics.
inline constexpr std::int32_t kCribGain = 30 * kUnitsPerNat;

// The score bonus of a crib letter deciphered as the crib says, units.
inline constexpr std::int64_t kCribUnits = 25 * kUnitsPerNat;

// The plaintext with its word breaks, for scoring by a model of letters and breaks: the
// symbols of the sample's decipherment in order, a break (symbol n) wherever the text has
// one between two letters.
struct WordStream {
  const std::int16_t* table = nullptr;   // the word model's order-kOrder table
  int symbols = 0;                       // its symbols: the n letters and the break
  std::vector<std::int32_t> at;          // sample letter -> its place in the stream
  Letters stream;                        // the stream with the breaks in place (letters 0)
  double random = 0;                     // the word model's random figure, nats a symbol
  // The windows of the stream its full-context sum is over (at least 1).
  double windows() const { return double(std::max<std::size_t>(1, stream.size() - (kOrder - 1))); }
};

// The stream of a sample of `letters` letters when the options give a word model of the
// model's alphabet and breaks that look like those between words (uses_word_breaks());
// else none.
std::optional<WordStream> word_stream(const Model& model, const SolveOptions& options, std::size_t letters);

// The stream of `words` with the letters of `plain` (a decipherment of its sample) in place.
Letters stream_of(const WordStream& words, const Letters& plain);

// The sample, its occurrences by cipher letter, and one key length: what every search at
// that length shares (read-only). With `words`, the searches maximise the score of the
// plaintext with its breaks (Decipherment::value()); the sums they report stay those of
// the letters alone.
struct SearchSpace {
  SearchSpace(const Model& model, const Letters& cipher, int key_len, const Knowns* knowns = nullptr,
              const WordStream* words = nullptr);
  const Model& model;
  const std::int16_t* table;                     // the order-kOrder table
  int n;                                         // letters of the model's alphabet
  Letters cipher;
  int key_len;
  PerLetter<std::vector<std::int32_t>> where;    // positions of each cipher letter
  std::vector<PerLetter<int>> column_counts;     // per column, count of each cipher letter

  // Known alphabet positions: cipher letter -> the position it must keep (-1: free).
  PerLetter<int> fixed{};
  std::vector<int> movable;       // the cipher letters whose position is free, ascending
  bool any_fixed = false;         // some position is known: the alphabet's rotation is fixed
  // The cribs' places: each crib may stand at one of its places (one when its place is
  // known; those where its letters could stand under one key, when not).
  std::vector<std::vector<CribMark>> marks;  // per sample position, the crib letters there
  std::vector<int> place_crib;               // place -> its crib
  std::vector<std::int32_t> place_start;     // place -> its first sample position
  int cribs = 0;                             // cribs with at least one place
  std::vector<std::vector<ColumnCrib>> column_cribs;  // per column, the letters of cribs of one place
  const WordStream* words = nullptr;  // the word breaks scored, when they are
  bool can_swap(int a, int b) const { return fixed[a] < 0 && fixed[b] < 0; }
};

// The places in `cipher` where `crib` may stand at key length `key_len`: its given place,
// or every place where the same plain letter in one column meets the same cipher letter
// and different plain letters different ones.
std::vector<std::int32_t> crib_places(const Letters& cipher, int key_len, const Crib& crib);

// Puts the known alphabet positions in place in (key, pos): the rotation that keeps most
// of them where they are (when `turn`; a key given stays as it is), then each known
// letter swapped into its position.
void impose_known(const SearchSpace& space, std::vector<int>& key, Positions& pos, bool turn = true);

// A key and an alphabet (as positions) with the decipherment they give.
class Decipherment {
 public:
  Decipherment(const SearchSpace& space, const std::vector<int>& key, const Positions& pos);

  // The full-context log-probability of the letters alone, units.
  std::int64_t sum() const { return space_->words ? letters_sum() : sum_; }
  std::int64_t bonus() const { return bonus_; }        // the cribs' bonus, units
  // What the search maximises: the full-context log-probability of the plaintext (with
  // its breaks, when the space scores them) and the cribs' bonus, units.
  std::int64_t value() const { return sum_ + bonus_; }
  const std::vector<int>& key() const { return key_; }
  const Positions& pos() const { return pos_; }
  const Letters& plain() const { return plain_; }
  const SearchSpace& space() const { return *space_; }

  // Each try_ makes a move and returns the change of value(); accept() keeps it, reject()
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
  template <int N>
  std::int64_t apply_touched_of();
  std::int64_t window_sum() const;
  template <int N>
  std::int64_t window_sum_of() const;
  // The same over the stream with the breaks: the windows the touched letters are in.
  std::int64_t stream_window_sum() const;
  std::int64_t apply_touched_words();
  std::int64_t letters_sum() const;
  // Counts the crib letters the touched positions gain or lose; returns the bonus change.
  std::int64_t count_cribs();
  std::int64_t crib_bonus() const;

  const SearchSpace* space_;
  std::vector<int> key_;
  Positions pos_;
  Letters plain_;
  Letters stream_;                     // the plaintext with its breaks (SearchSpace::words)
  std::int64_t sum_ = 0;               // the log-probability the moves change
  std::int64_t bonus_ = 0;
  std::vector<int> matched_;           // per crib place, its letters deciphered right

  // The move tried last: what it changes, and the old letters to restore.
  enum class Move { none, swap, key, shift } move_ = Move::none;
  int a_ = 0, b_ = 0, k_ = 0;
  std::uint32_t mask_ = 0;
  std::int64_t delta_ = 0;
  std::vector<std::int32_t> touched_;  // positions the move changes, ascending
  std::vector<std::uint8_t> old_;      // their letters before it
  std::int64_t bonus_delta_ = 0;
  std::vector<std::int32_t> matched_change_;  // places whose count the move changed, +1 / -1 coded as 2p / 2p+1
};

// Adds to gain[c][q] the single-letter log-likelihood of the letters that cipher letter c
// deciphers to in `column` under key letter `key_letter` if it stood at position q.
void add_column_gain(const SearchSpace& space, Gain& gain, int column, int key_letter);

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

// Puts the letters of the cribs of one place where the key says they decipher as the
// crib: each of their cipher letters swapped into position (plain letter + key letter of
// its column), unless a known position or an earlier crib letter holds it.
void impose_cribs(const SearchSpace& space, const std::vector<int>& key, Positions& pos);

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
