// A Russian letter n-gram model: smoothed log-probabilities of a letter given the letters
// before it, trained from prose, stored in a file of its own format (docs/model.md).
//
// Letters are indices 0..31 (А..Я, Ё folded into Е, non-letters dropped before they reach
// this layer). The model holds one table per order 1..kOrder: entry
// ((l1 * 32 + l2) * 32 + ...) * 32 + l of the order-k table is log P(l | l1 l2 ...), the
// probability of letter l after the k-1 letters before it, in fixed point: kUnitsPerNat
// units a nat, so that sums over a text are exact integers and the same on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/letters.h"

namespace morvane::ngram {

inline constexpr int kOrder = 4;              // tetragrams: a letter and the three before it
inline constexpr int kUnitsPerNat = 1000;     // fixed point of the stored log-probabilities
inline constexpr int kMinLogProb = -32000;    // the lowest value a table may hold (-32 nats)

// Entries of the order-k table: 32^k.
constexpr std::size_t table_size(int order) {
  std::size_t n = 1;
  for (int k = 0; k < order; ++k) n *= kLetters;
  return n;
}

class Model {
 public:
  // An empty model (every table empty, scores 0); load_model or train_model fill one.
  Model() = default;

  // True when the model holds its tables.
  bool empty() const { return tables_[kOrder - 1].empty(); }

  // Mean log-probability a letter (nats) of `text` (letter indices 0..31): every letter
  // under the longest context it has, the first ones under the lower orders. 0 for no text.
  double score(const std::vector<std::uint8_t>& text) const;

  // Sum of the log-probabilities (fixed-point units) of the text's letters from position
  // kOrder - 1 on, each under the full context: what the search maximises.
  std::int64_t full_context_sum(const std::vector<std::uint8_t>& text) const;

  // The model's figure (nats a letter) for Russian prose it did not see: the score of
  // text held out of its training.
  double typical_russian() const { return typical_russian_; }
  // The expected score of letters drawn all alike at random.
  double typical_random() const { return typical_random_; }
  // Letters the model was trained on.
  std::uint64_t training_letters() const { return training_letters_; }

  // The order-k table (1 <= k <= kOrder), fixed-point units, 32^k entries.
  const std::vector<std::int16_t>& table(int order) const { return tables_[order - 1]; }

  // The log-probability (nats) of each single letter, for statistics of single columns.
  double unigram(int letter) const { return tables_[0][letter] / double(kUnitsPerNat); }

 private:
  friend struct ModelAccess;  // the loader and the trainer fill the fields (model_access.h)
  std::vector<std::int16_t> tables_[kOrder];
  double typical_russian_ = 0;
  double typical_random_ = 0;
  std::uint64_t training_letters_ = 0;
};

enum class ModelStatus { ok, missing, damaged };

struct ModelLoad {
  ModelStatus status = ModelStatus::missing;
  int error = 0;            // errno when the file could not be opened or read (missing)
  std::string message;      // what is wrong with a damaged file, in English
};

// Loads a model file into `model`; on failure `model` is left as it was. `missing` means
// the file could not be opened or read (see `error`), `damaged` that it is not a whole,
// valid model file (bad magic, wrong size, bad checksum, values out of range).
ModelLoad load_model(const std::string& path, Model& model);

// The fewest letters worth training on; fewer give a model that says little.
inline constexpr std::size_t kMinTrainLetters = 2000;

// Trains a model from texts given as letter indices (n-grams do not cross from one text
// to the next). Interpolated Kneser-Ney smoothing; the typical figure for Russian is the
// score of every tenth block of the texts under a model trained on the rest. Never fails:
// too little text only makes a weaker model.
Model train_model(const std::vector<std::vector<std::uint8_t>>& texts);

// Writes a model file; false with errno set on failure.
bool save_model(const Model& model, const std::string& path);

}  // namespace morvane::ngram
