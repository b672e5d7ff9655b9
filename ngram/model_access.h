// The fields of a Model, open to the code that fills them: the file loader and the trainer.
#pragma once

#include "ngram/model.h"

namespace morvane::ngram {

struct ModelAccess {
  // Gives the model its alphabet (letters checked by the caller); the tables are left to fill.
  static void set_alphabet(Model& m, const std::u32string& letters) {
    m.alphabet_ = letters;
    m.map_ = LetterMap(letters);
  }
  // Makes it a model of the letters and the word break (before its tables are filled).
  static void set_word_breaks(Model& m, bool on) { m.word_breaks_ = on; }
  static std::vector<std::int16_t>& table(Model& m, int order) { return m.tables_[order - 1]; }
  static double& typical_russian(Model& m) { return m.typical_russian_; }
  static double& typical_random(Model& m) { return m.typical_random_; }
  static std::uint64_t& training_letters(Model& m) { return m.training_letters_; }
};

// The mean of the order-kOrder table in nats: the expected score of uniform random letters.
double mean_full_order(const Model& m);

}  // namespace morvane::ngram
