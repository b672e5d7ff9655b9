// Whether a solution looks like Russian: the engine's thresholds (ngram/verdict.h), named
// here for the front end.
#pragma once

#include "ngram/verdict.h"

namespace morvane::solver {

using ngram::random_fit;
using ngram::russian_threshold;

}  // namespace morvane::solver
