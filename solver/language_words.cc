// Reading the key words of a model's alphabet.
#include "solver/language_words.h"

#include <fstream>

#include "platform/data_dir.h"
#include "platform/file_id.h"
#include "solver/dictionary.h"

namespace morvane::solver {

std::string find_english_words() { return find_data_file("english.words"); }

namespace {

// The letter indices of a word's characters in the model, or nothing when one is no letter of it.
bool in_alphabet(const ngram::Model& model, const std::u32string& word, std::vector<int>& out) {
  out.clear();
  for (const char32_t c : word) {
    const int l = model.letter_index(c);
    if (l < 0) return false;
    out.push_back(l);
  }
  return true;
}

std::vector<std::vector<int>> russian_words(const ngram::Model& model, int length) {
  const std::string dictionary = find_dictionary(length);
  std::vector<std::vector<int>> out;
  if (dictionary.empty()) return out;
  std::u32string word;
  std::vector<int> letters;
  for (const std::vector<int>& w : dictionary_keys(dictionary, length)) {
    word.clear();
    for (const int i : w) word.push_back(U'А' + static_cast<char32_t>(i));  // the dictionaries' А..Я
    if (in_alphabet(model, word, letters)) out.push_back(letters);
  }
  return out;
}

std::vector<std::vector<int>> english_words(const ngram::Model& model, int length) {
  std::vector<std::vector<int>> out;
  const std::string path = find_english_words();
  if (path.empty() || !is_regular_file(path)) return out;
  std::ifstream f(path, std::ios::binary);
  std::u32string word;
  std::vector<int> letters;
  for (std::string line; std::getline(f, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (static_cast<int>(line.size()) != length) continue;
    word.assign(line.begin(), line.end());  // ASCII: one byte a letter
    if (in_alphabet(model, word, letters)) out.push_back(letters);
  }
  if (f.bad()) out.clear();
  return out;
}

}  // namespace

std::vector<std::vector<int>> words_in_alphabet(const ngram::Model& model, int length) {
  if (length < 1) return {};
  if (model.letter_index(U'А') >= 0) return russian_words(model, length);
  if (model.letter_index(U'A') >= 0) return english_words(model, length);
  return {};
}

}  // namespace morvane::solver
