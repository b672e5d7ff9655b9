// Where the n-gram model is looked for when --model does not name one: the bundled model
// of the language chosen (--language), in the data folders; and the bundled model of the
// same letters with the word break beside it (<name>-words.model).
#pragma once

#include <string>
#include <vector>

#include "ngram/model.h"

namespace morvane::solver {

inline constexpr const char* kModelName = "russian.model";

// The file name of a language's bundled model: russian.model (ru), russian33.model (ru33),
// english.model (en).
const char* model_name(ngram::Language l);

// The places looked in, in order: the data folders of platform/data_dir.h.
std::vector<std::string> model_places(ngram::Language l = ngram::Language::ru);

// The first of model_places() that holds a file (anything but a folder), or empty.
std::string find_model(ngram::Language l = ngram::Language::ru);

// The file name of a language's bundled model of the letters and the word break:
// russian-words.model (ru), russian33-words.model (ru33), english-words.model (en).
const char* word_model_name(ngram::Language l);

// The first data folder that holds a language's word model (anything but a folder), or
// empty: looked for as find_model() looks.
std::string find_word_model(ngram::Language l = ngram::Language::ru);

}  // namespace morvane::solver
