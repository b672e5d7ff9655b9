// The statistical solver: breaks the cipher from the ciphertext alone by scoring whole
// decipherments with a Russian letter n-gram model. It asks and prints nothing; the
// batch program words its results.
//
// Letters here are indices 0..n-1 of the model's alphabet of n letters (Model::
// alphabet_size(), at most kMaxAlphabet; 32 for Russian А..Я with Ё folded into Е).
// The cipher: plain index p under key index k becomes alphabet[(p + k) mod n]; a cipher
// letter at position q of the alphabet under key index k deciphers to (q - k) mod n.
// The key and the alphabet are found only up to a common rotation: rotating the alphabet
// by r positions and adding r to every key letter deciphers alike. solve() returns the
// rotation whose first key letter is 0 (А) unless a key or an alphabet was given; the
// front end picks the rotation it shows.
//
// Long texts: solve() searches the first kMaxSampleLetters letters of `cipher` and
// ignores the rest, so pass at most those (the first letters of the text, in order: the
// key's columns count from the text's first letter); decipher the whole text with the
// key and alphabet found. Its memory does not grow with the text beyond that sample.
//
// How it searches (ngram/length_search.h): key lengths in the order of their columns'
// index of coincidence; at each, keys proposed column by column (each partial key with
// the alphabet that fits its letter counts best), ranked by the alphabets that letter
// pairs fit to them, the best few repaired and finished by annealing with tetragrams.
// Where a length's columns are short and the statistics alone found nothing that looks
// solved, the key words of SolveOptions::key_words are tried there as keys (ngram/word_keys.h).
// The lengths are compared by total log-probability less ln n for each key letter beyond
// the first, and the search stops at the first length whose decipherment looks solved (a
// key that repeats within it gives the shorter length).
//
// When a decipherment looks solved is said in one place, ngram/verdict.h; a text whose
// letters carry no information (one letter, a short cycle, ...) is flagged in the result
// (SolveResult::degenerate) whatever its score.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/alphabet.h"
#include "base/letters.h"
#include "base/periodic.h"
#include "ngram/model.h"

namespace morvane::ngram {

using Letters = std::vector<std::uint8_t>;           // letter indices 0..n-1

// An alphabet of n letters: position -> cipher letter index, positions 0..n-1; the
// positions n..kMaxAlphabet-1 are unused and hold 0, so that equal alphabets compare equal.
using Alphabet = std::array<std::uint8_t, kMaxAlphabet>;

// One value per letter of an alphabet of up to kMaxAlphabet letters (the first n used).
template <typename T>
using PerLetter = std::array<T, kMaxAlphabet>;

// The same as a result's field: compared with a table of fewer letters as that table
// padded with zeros (the figures of a 32-letter alphabet compare as they did).
template <typename T>
struct LetterTable : std::array<T, kMaxAlphabet> {
  template <std::size_t N>
    requires(N < std::size_t(kMaxAlphabet))
  bool operator==(const std::array<T, N>& o) const {
    for (std::size_t q = 0; q < std::size_t(kMaxAlphabet); ++q)
      if ((*this)[q] != (q < N ? o[q] : T{})) return false;
    return true;
  }
};

// x mod n for x in [-n, 2n): the reduction every letter sum and difference of the
// search needs (a letter index plus or minus another stays in that range).
constexpr int wrap(int x, int n) {
  if (x < 0) x += n;
  if (x >= n) x -= n;
  return x;
}

// The same where the alphabet's size N is fixed at compile time: for N = kLetters (32) the
// low five bits, which the 32-letter searches' hottest loops use; else wrap(x, n).
template <int N>
constexpr int wrap_of(int x, int n) {
  if constexpr (N == kLetters) {
    return x & (kLetters - 1);
  } else {
    return wrap(x, n);
  }
}

// Alphabet positions known: position -> cipher letter, -1 where unknown (positions
// from n on unused, -1). Made from a 32-letter table too.
struct KnownAlphabet {
  PerLetter<int> at;
  KnownAlphabet() { at.fill(-1); }
  template <std::size_t N>
  KnownAlphabet(const std::array<int, N>& positions) {  // NOLINT: converts implicitly
    static_assert(N <= std::size_t(kMaxAlphabet));
    at.fill(-1);
    for (std::size_t q = 0; q < N; ++q) at[q] = positions[q];
  }
  int& operator[](std::size_t q) { return at[q]; }
  int operator[](std::size_t q) const { return at[q]; }
  auto begin() const { return at.begin(); }
  auto end() const { return at.end(); }
};


// The longest key the solvers of the other ciphers of the family look for (solve(), the
// cipher with a mixed ciphertext alphabet, stops at kMaxKeyLen).
inline constexpr int kMaxFamilyKeyLen = 64;

// The straight alphabet of n letters: letter q at position q.
constexpr Alphabet straight_alphabet(int n = kLetters) {
  Alphabet a{};
  for (int q = 0; q < n; ++q) a[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(q);
  return a;
}

// Whether the first n positions of `a` hold the letters 0..n-1, each once, and the
// unused ones 0.
bool is_alphabet(const Alphabet& a, int n);

// The most letters solve() searches: the first ones of the text.
inline constexpr std::size_t kMaxSampleLetters = 3000;

// The fewest letters solve() makes anything of; shorter ciphertexts are not worth a
// search (the front end refuses them and says this number).
inline constexpr std::size_t kMinLetters = 40;

// How far a search has come. The searches of one run follow one another, each at one key
// length: the one under way is `step` of the `steps` planned (fewer are run when one
// length looks solved early; `done` is then 1).
struct Progress {
  int key_len = 0;          // the key length being searched
  int step = 0;             // the search under way, from 1
  int steps = 0;            // the searches planned
  bool words = false;       // it tries the key words as keys
  double best_score = 0;    // best score so far, nats a letter (0 before the first); never falls
  double elapsed = 0;       // seconds since solve() began
  double done = 0;          // share of the planned work done, 0..1, weighed by each search's
                            // planned effort; never falls, and 1 at the end
};

// A word known to stand in the plaintext: at a known letter of the text, or anywhere.
struct Crib {
  std::vector<int> letters;  // letter indices
  long at = -1;              // the text letter (from 0) of its first letter; -1: place unknown
};

struct SolveOptions {
  int min_key_len = 1;      // key lengths to consider, within 1..kMaxKeyLen (a given
  int max_key_len = kMaxKeyLen;  // key fixes its own length and overrides these)
  std::optional<std::vector<int>> key;  // the key as letter indices, when given
  std::optional<Alphabet> alphabet;     // the alphabet, when given
  std::optional<Alphabet> plain_alphabet;  // the plaintext alphabet Kp, when given (ciphers that key it)
  // Alphabet positions known (position -> cipher letter, -1 where unknown): the search
  // keeps them as they are; ignored when the alphabet is given whole.
  std::optional<KnownAlphabet> known_alphabet;
  // Words known to stand in the plaintext: the search favours decipherments holding them
  // (a crib placed beyond the sample searched is not used).
  std::vector<Crib> cribs;
  std::uint64_t seed = 0;   // every restart is seeded from this and its number
  int threads = 1;          // worker threads (1 or more); results do not depend on it
  int top = 1;              // how many candidates to return (1 or more)
  // Scales the search's effort (beam widths, finalists, annealing steps); 1 is the
  // balance of speed and success the benchmark measures. Results stay repeatable for any
  // fixed value.
  double effort = 1.0;
  // When given and turned true (from a signal handler, say), the search winds down: no
  // further restart or key length starts, and the result is the best found so far, with
  // SolveStatus::stopped.
  const std::atomic<bool>* stop = nullptr;
  // Called now and then from one thread at a time; may be empty.
  std::function<void(const Progress&)> progress;
  // Key words to try when the letter statistics alone solve no key length (and neither
  // the key nor the alphabet is given): called from the calling thread with a key length,
  // returns words of that length as letter indices; may be empty, and may return none.
  // Short texts whose key is a word are broken this way long before the statistics alone
  // can find the key.
  std::function<std::vector<std::vector<int>>(int key_len)> key_words;
  // Where the words of the text break: word_breaks[i] is true when characters other than
  // letters stand between letter i - 1 and letter i of `cipher` (false for letter 0; one
  // entry a letter of `cipher`, or none). With `word_model` (a model with word breaks of
  // the model's alphabet) the search scores the plaintext with its breaks, which breaks
  // short texts far sooner. The breaks are used only where they look like the breaks
  // between words (uses_word_breaks()): not the fixed groups of a cipher written in fives.
  const Model* word_model = nullptr;
  std::vector<bool> word_breaks;
};

struct Candidate {
  CipherKind cipher = CipherKind::quagmire2;  // the cipher of the family it deciphers by
  int letters = kLetters;   // n: the letters of its alphabets (the model's alphabet)
  int key_len = 0;
  std::vector<int> key;     // key letter indices, one per column (the primer of an autokey)
  Alphabet alphabet{};      // the ciphertext alphabet Kc: position -> cipher letter index
  Alphabet plain_alphabet = straight_alphabet();  // the plaintext alphabet Kp (straight
                                                  // unless the cipher keys it)
  double score = 0;         // mean log-probability a letter of the decipherment, nats (Model::score)
  bool from_words = false;  // the key came from SolveOptions::key_words
};

// The index of coincidence of every column of one trial length.
struct LengthIc {
  int key_len = 0;
  std::vector<double> columns;  // IC of column 0 .. key_len - 1 (0 for a column of < 2 letters)
  double mean = 0;              // mean over the columns
};

struct LengthTrial {
  int key_len = 0;
  double score = 0;         // best score found at this length, nats a letter (Model::score)
  int restarts = 0;         // searches run at this length
  int agreeing = 0;         // of them, how many ended on the best decipherment found
  int words = 0;            // key words tried at this length (0: none)
};

enum class SolveStatus {
  ok,           // searched; `best` is the best decipherment found
  too_short,    // fewer than kMinLetters letters: nothing searched, `best` is empty
  bad_options,  // the options contradict themselves (a key length outside min..max, ...)
  stopped,      // SolveOptions::stop turned true: `best` is the best so far (key_len 0 when
                // no search had ended)
};

// Why a text's letters carry no information, so that no decipherment of it counts as
// solved (ngram/verdict.h says how each is told).
enum class Degeneracy {
  none,              // the text may be a cipher of Russian
  one_letter,        // one letter throughout
  short_cycle,       // a few letters repeated in the same order
  repeated_letters,  // the index of coincidence far above Russian's at every trial length
  above_russian,     // the best score far above the model's figure for Russian
};

struct SolveResult {
  SolveStatus status = SolveStatus::ok;
  Degeneracy degenerate = Degeneracy::none;  // when not none, `best` is no solution
  Candidate best;
  // Different decipherments (different plaintexts of the sample), up to SolveOptions::top:
  // `best` first, then the others by score, best first, none above `best`'s; fewer when
  // the search met fewer.
  std::vector<Candidate> top;
  std::array<LengthIc, kMaxKeyLen> ic;      // trial lengths 1..16 (columns of the sample)
  std::vector<LengthTrial> lengths;            // each length tried, in the order tried
  std::vector<double> course;                  // best score so far after each finished search
                                               // (restart) of the run, in the order run: the
                                               // tetragram score a letter of the letters from
                                               // the fourth on (nats)
  // For each position of best.alphabet: how many nats the sample's log-probability loses
  // (0 or more) when that position's letter is swapped with its best rival, the swap that
  // costs least; small means unsure. 0 everywhere when the alphabet was given.
  LetterTable<double> confidence{};
  LetterTable<int> rival{};                    // the position of that best rival
  // The searches (restarts) at the best's key length, and how many of them ended on the
  // best decipherment or within 3% of its letters: agreement of independent starts is
  // evidence that it is no local optimum.
  int restarts = 0;
  int agreeing = 0;
  // How far the best stands above the best decipherment farther from it that a restart at
  // its key length ended on, nats a letter of the full-context tetragram score; none when
  // every restart ended near the best.
  std::optional<double> margin;
  // The alphabet is one built from a dictionary word (ngram/keyword_search.h): a search
  // over far fewer alphabets than a free one, judged as such.
  bool alphabet_from_words = false;
  // For each crib of SolveOptions::cribs: the sample letter (from 0) where best's
  // decipherment holds it (at its place, or its first place when the place was not
  // given), or -1 when it holds it nowhere it may stand.
  std::vector<long> crib_found;
  // The search scored the word breaks (SolveOptions::word_breaks) with the word model.
  bool word_breaks_used = false;
  // When it did: the word model's mean log-probability a symbol (nats, Model::score) of
  // best's decipherment with its breaks, letters and breaks alike.
  double word_score = 0;
  std::size_t letters_used = 0;                // letters of the sample searched
  double elapsed = 0;                          // seconds the search took
};

// Breaks the cipher of `cipher` (the text's first letters, at most kMaxSampleLetters
// used). The options' key or alphabet, when given, are kept as they are. The model is one
// of letters alone (a model with word breaks is bad_options, as in every search here).
SolveResult solve(const Model& model, const Letters& cipher, const SolveOptions& options);

// Whether breaks (one per letter, as SolveOptions::word_breaks) look like the breaks
// between the words of prose, which the search may score: a break every 15 letters or more
// often, and words of different lengths (not groups of one size).
bool uses_word_breaks(const std::vector<bool>& breaks);

// Deciphers letter indices with a key and an alphabet of n letters (the key's column 0 at
// cipher[0]); a letter that the alphabet lacks (none, in an alphabet of the n letters)
// gives 0.
Letters decipher(const Letters& cipher, const std::vector<int>& key, const Alphabet& alphabet, int n = kLetters);

// Enciphers letter indices with a key and an alphabet of n letters.
Letters encipher(const Letters& plain, const std::vector<int>& key, const Alphabet& alphabet, int n = kLetters);

// The index of coincidence of the columns of `cipher` for every trial length 1..16
// (letters 0..kMaxAlphabet-1).
std::array<LengthIc, kMaxKeyLen> periodic_ic(const Letters& cipher);

}  // namespace morvane::ngram
