// The key word given to the solver, read as letter indices by base/key_word.h; and the
// alphabet files, dictionaries and rotation that the solver's run takes from here.
#pragma once

#include "base/key_word.h"
#include "solver/alphabet_file.h"
#include "solver/dictionary.h"
#include "solver/rotation.h"

namespace morvane::solver {

using morvane::parse_key_word;  // the letters of a key word in UTF-8 or code page 866

}  // namespace morvane::solver
