// A letter n-gram model of one alphabet (Russian of 32 letters unless the file names
// another): smoothed log-probabilities of a letter given the letters before it, trained
// from prose, stored in a file of its own format (docs/model.md); and the alphabets the
// models name, with the mapping of characters to their letters.
//
// Letters are indices 0..n-1 of the model's alphabet of n letters (non-letters dropped
// before they reach this layer). The model holds one table per order 1..kOrder: entry
// ((l1 * n + l2) * n + ...) * n + l of the order-k table is log P(l | l1 l2 ...), the
// probability of letter l after the k-1 letters before it, in fixed point: kUnitsPerNat
// units a nat, so that sums over a text are exact integers and the same on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/letters.h"

namespace morvane::ngram {

inline constexpr int kOrder = 4;              // tetragrams: a letter and the three before it
inline constexpr int kUnitsPerNat = 1000;     // fixed point of the stored log-probabilities
inline constexpr int kMinLogProb = -32000;    // the lowest value a table may hold (-32 nats)

inline constexpr int kMinAlphabet = 2;   // the fewest letters an alphabet may have
inline constexpr int kMaxAlphabet = 40;  // the most

// Entries of the order-k table of an alphabet of `letters` letters: letters^k.
constexpr std::size_t table_size(int letters, int order) {
  std::size_t n = 1;
  for (int k = 0; k < order; ++k) n *= static_cast<std::size_t>(letters);
  return n;
}

// The alphabets of the bundled models: Russian of 32 letters (Ё read as Е), Russian of
// 33 (Ё a letter of its own, after Е), English of 26.
enum class Language { ru, ru33, en };

// The language named "ru", "ru33" or "en".
std::optional<Language> parse_language(std::string_view name);

// The capitals of a language's alphabet, in straight order.
std::u32string language_letters(Language l);

// What is wrong with the letters of an alphabet given as UTF-8.
enum class LettersFault { none, not_utf8, blank, not_letter, twice, count };

struct LettersParse {
  std::u32string letters;        // the letters, when `fault` is none
  LettersFault fault = LettersFault::none;
  char32_t character = 0;        // the character at fault (not_letter, twice)
  std::size_t count = 0;         // characters given (count)
  bool ok() const { return fault == LettersFault::none; }
};

// The letters given as UTF-8, checked: kMinAlphabet..kMaxAlphabet characters, none a
// blank, a control character, an ASCII digit or sign, a mark, no two the same letter in
// either case.
LettersParse parse_letters(std::string_view utf8);

// What parse_letters found wrong, in English (for the model file's loader and tools).
std::string letters_fault_text(const LettersParse& p);

// The capital of a letter (Latin, Greek, Cyrillic); any other character is its own.
char32_t capital_of_letter(char32_t c);

// Maps characters to the letter indices of an alphabet: a letter in either case; Ё and ё
// to Е in an alphabet that has Е but not Ё.
class LetterMap {
 public:
  explicit LetterMap(const std::u32string& letters);
  // The index of the letter that code point c is, or -1 for a character that is none.
  int operator()(char32_t c) const;

 private:
  std::u32string capitals_;
  int yo_as_ = -1;  // the index Ё is read as, when the alphabet lacks it
};

class Model {
 public:
  // An empty model of the 32-letter Russian alphabet (every table empty, scores 0);
  // load_model or train_model fill one.
  Model();

  // Letters in the model's alphabet (n).
  int alphabet_size() const { return static_cast<int>(alphabet_.size()); }
  // The alphabet's letters as UTF-8, in straight order.
  std::string letters() const;
  // The alphabet's letters as code points.
  const std::u32string& alphabet() const { return alphabet_; }
  // The UTF-8 of letter `index` (0..n-1); empty for an index out of the alphabet.
  std::string letter_utf8(int index) const;
  // The letter index of code point c in the alphabet (either case; Ё as Е where the
  // alphabet lacks Ё), or -1 for a character that is no letter of it.
  int letter_index(char32_t c) const { return map_(c); }
  // True for the 32-letter Russian alphabet А..Я (the search breaks ciphers in any).
  bool russian32() const;
  // True for a model of the letters and the word break: its tables hold one symbol more,
  // the break (boundary(), index n), which stands for the characters between two words.
  bool word_breaks() const { return word_breaks_; }
  // The symbols the tables are over: the n letters, and the word break where there is one.
  int symbols() const { return alphabet_size() + (word_breaks_ ? 1 : 0); }
  // The symbol of the word break in a model that has one: n.
  int boundary() const { return alphabet_size(); }
  // Entries of the order-k table: symbols()^k.
  std::size_t table_size(int order) const { return ngram::table_size(symbols(), order); }

  // True when the model holds its tables.
  bool empty() const { return tables_[kOrder - 1].empty(); }

  // Mean log-probability a letter (nats) of `text` (letter indices 0..n-1, and the word
  // break n in a model that has one): every symbol under the longest context it has, the
  // first ones under the lower orders. 0 for no text.
  double score(const std::vector<std::uint8_t>& text) const;

  // Sum of the log-probabilities (fixed-point units) of the text's letters from position
  // kOrder - 1 on, each under the full context: what the search maximises.
  std::int64_t full_context_sum(const std::vector<std::uint8_t>& text) const;

  // The model's figure (nats a letter) for prose of its language (Russian for the
  // bundled model) it did not see: the score of text held out of its training.
  double typical_russian() const { return typical_russian_; }
  // The expected score of letters drawn all alike at random.
  double typical_random() const { return typical_random_; }
  // Letters the model was trained on.
  std::uint64_t training_letters() const { return training_letters_; }

  // The order-k table (1 <= k <= kOrder), fixed-point units, symbols()^k entries.
  const std::vector<std::int16_t>& table(int order) const { return tables_[order - 1]; }

  // The log-probability (nats) of each single letter, for statistics of single columns.
  double unigram(int letter) const { return tables_[0][letter] / double(kUnitsPerNat); }

 private:
  friend struct ModelAccess;  // the loader and the trainer fill the fields (model_access.h)
  std::u32string alphabet_;
  bool word_breaks_ = false;
  LetterMap map_;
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
// valid model file (bad magic, wrong size, bad checksum, values out of range, a bad
// alphabet). A file of version 1 holds the 32-letter Russian alphabet.
ModelLoad load_model(const std::string& path, Model& model);

// The fewest letters worth training on; fewer give a model that says little.
inline constexpr std::size_t kMinTrainLetters = 2000;

// Trains a model of the alphabet `letters` (checked as parse_letters does; the 32-letter
// Russian one when empty) from texts given as its letter indices (n-grams do not cross
// from one text to the next). Interpolated Kneser-Ney smoothing; the typical figure for
// the language is the score of every tenth block of the texts under a model trained on
// the rest. Never fails: too little text only makes a weaker model.
// With `word_breaks`, the texts hold the word break too (index n, once between two words)
// and the model is one of the letters and the break.
Model train_model(const std::vector<std::vector<std::uint8_t>>& texts, const std::u32string& letters = {},
                  bool word_breaks = false);

// The symbols of a text for a model with word breaks: its letters, and one break for each
// run of other characters between two letters (none before the first letter or after the
// last). `letter_of` gives a character's letter index or -1.
template <typename LetterOf, typename Characters>
std::vector<std::uint8_t> with_word_breaks(const Characters& text, const LetterOf& letter_of, int breaks_as) {
  std::vector<std::uint8_t> out;
  bool gap = false;
  for (const auto c : text) {
    const int l = letter_of(c);
    if (l < 0) {
      gap = !out.empty();
      continue;
    }
    if (gap) out.push_back(static_cast<std::uint8_t>(breaks_as));
    gap = false;
    out.push_back(static_cast<std::uint8_t>(l));
  }
  return out;
}

// Writes a model file (the current version, naming its alphabet); false with errno set on
// failure.
bool save_model(const Model& model, const std::string& path);

}  // namespace morvane::ngram
