// Where the n-gram model is looked for when --model does not name one.
#pragma once

#include <string>
#include <vector>

namespace morvane::solver {

inline constexpr const char* kModelName = "russian.model";

// The places looked in, in order: $MORVANE_DICT_DIR, then the installed data folder.
std::vector<std::string> model_places();

// The first of model_places() that holds a file, or empty.
std::string find_model();

}  // namespace morvane::solver
