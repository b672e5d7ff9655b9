// A Russian letter n-gram model: smoothed log-probabilities of a letter given the letters
// before it, trained from prose, stored in a file of its own format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/letters.h"

namespace morvane::ngram {

class Model {
 public:
  // Mean log-probability a letter (nats) of `text` (letter indices 0..31).
  double score(const std::vector<std::uint8_t>& text) const;

  // The model's figures for Russian prose it did not see, and for random letters.
  double typical_russian() const;
  double typical_random() const;

  // ... tables, owned by the model's implementation
};

enum class ModelStatus { ok, missing, damaged };

struct ModelLoad {
  ModelStatus status = ModelStatus::missing;
  int error = 0;            // errno when the file could not be read
  std::string message;      // what is wrong with a damaged file
};

// Loads a model file into `model`.
ModelLoad load_model(const std::string& path, Model& model);

// Trains a model from texts given as letter indices.
Model train_model(const std::vector<std::vector<std::uint8_t>>& texts);

// Writes a model file; false with errno set on failure.
bool save_model(const Model& model, const std::string& path);

}  // namespace morvane::ngram
