// The two things morvane-solve does: break a ciphertext, and train a model. Each returns
// the exit status; messages go to the error stream as the run goes.
#pragma once

#include "solver/options.h"
#include "solver/status.h"

namespace morvane::solver {

// Breaks the ciphertext of o.cipher and writes what the options ask for.
Status run_solve(const Options& o);

// Builds a model from o.texts and writes it to o.model_out.
Status run_train(const Options& o);

}  // namespace morvane::solver
