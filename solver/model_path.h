// Where the n-gram model is looked for when --model does not name one: the bundled model
// of the language chosen (--language), in the data folders.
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

}  // namespace morvane::solver
