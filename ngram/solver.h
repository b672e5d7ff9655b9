// The statistical solver: breaks the cipher from the ciphertext alone by scoring whole
// decipherments with a Russian letter n-gram model. It asks and prints nothing; the
// batch program words its results.
//
// Letters here are indices 0..31 (А..Я, Ё folded into Е before they reach this layer).
// The cipher: plain index p under key index k becomes alphabet[(p + k) mod 32]; a cipher
// letter at position q of the alphabet under key index k deciphers to (q - k) mod 32.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/letters.h"
#include "ngram/model.h"

namespace morvane::ngram {

using Letters = std::vector<std::uint8_t>;           // letter indices 0..31
using Alphabet = std::array<std::uint8_t, kLetters>;  // position -> cipher letter index

inline constexpr int kTrialLengths = 16;  // key lengths the periodic statistics look at

struct Progress {
  int key_len = 0;          // the key length being tried
  double best_score = 0;    // best score so far, nats a letter
  double elapsed = 0;       // seconds since solve() began
};

struct SolveOptions {
  int min_key_len = 1;      // key lengths to consider (a given key fixes its own)
  int max_key_len = kTrialLengths;
  std::optional<std::vector<int>> key;  // the key as letter indices, when given
  std::optional<Alphabet> alphabet;     // the alphabet, when given
  std::uint64_t seed = 0;   // every restart is seeded from this and its number
  int threads = 1;          // results do not depend on it
  int top = 1;              // how many candidates to return
  // Called now and then from one thread at a time; may be empty.
  std::function<void(const Progress&)> progress;
};

struct Candidate {
  int key_len = 0;
  std::vector<int> key;     // key letter indices, one per column
  Alphabet alphabet{};      // position -> cipher letter index
  double score = 0;         // mean log-probability a letter of the decipherment, nats
};

// The index of coincidence of every column of one trial length.
struct LengthIc {
  int key_len = 0;
  std::vector<double> columns;  // IC of column 0 .. key_len - 1 (0 for a column of < 2 letters)
  double mean = 0;              // mean over the columns
};

struct LengthTrial {
  int key_len = 0;
  double score = 0;         // best score found at this length, nats a letter
};

struct SolveResult {
  Candidate best;
  std::vector<Candidate> top;                  // best first, up to SolveOptions::top
  std::array<LengthIc, kTrialLengths> ic;      // trial lengths 1..16
  std::vector<LengthTrial> lengths;            // each length tried, in the order tried
  std::vector<double> course;                  // best score over the search's course
  // For each position of best.alphabet: how much the score a letter drops when its
  // letter is swapped with its best rival (0 or more; small means unsure).
  std::array<double, kLetters> confidence{};
  std::size_t letters_used = 0;                // letters of the sample searched
};

// Breaks the cipher of `cipher` (a sample of the ciphertext's letters). The options'
// key or alphabet, when given, are kept as they are.
SolveResult solve(const Model& model, const Letters& cipher, const SolveOptions& options);

// Deciphers letter indices with a key and an alphabet.
Letters decipher(const Letters& cipher, const std::vector<int>& key, const Alphabet& alphabet);

}  // namespace morvane::ngram
