// Where the n-gram model is looked for when --model does not name one.
#pragma once

#include <string>
#include <vector>

namespace morvane::solver {

inline constexpr const char* kModelName = "russian.model";

// The places looked in, in order: the data folders of platform/data_dir.h.
std::vector<std::string> model_places();

// The first of model_places() that holds a file (anything but a folder), or empty.
std::string find_model();

}  // namespace morvane::solver
