// The third thing morvane-solve does besides breaking and training: enciphering or
// deciphering a text with a key that is known, under any cipher of the family, the layout
// of the text kept.
#pragma once

#include "solver/options.h"
#include "solver/status.h"

namespace morvane::solver {

// Enciphers (o.encipher) or deciphers o.cipher with the cipher, key and alphabets of the
// options, into o.plain (or standard output), written whole or not at all.
Status run_transform(const Options& o);

}  // namespace morvane::solver
