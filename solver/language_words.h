// The key words of a model's alphabet: the Russian dictionaries "1." .. "16." for a Cyrillic
// alphabet (of 32 letters or of 33), the list "english.words" for a Latin one, read as the
// model's letter indices.
#pragma once

#include <string>
#include <vector>

#include "ngram/model.h"

namespace morvane::solver {

// The words of `length` letters in the model's alphabet, as letter indices (words with a
// letter outside it passed over); none when the alphabet has no word list or it cannot be read.
std::vector<std::vector<int>> words_in_alphabet(const ngram::Model& model, int length);

// The English word list in the data folders (platform/data_dir.h); empty when none holds one.
std::string find_english_words();

}  // namespace morvane::solver
