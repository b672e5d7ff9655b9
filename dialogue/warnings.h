// Warnings about inputs that the run takes as they are but that are most likely not what
// the user meant: a source in UTF-8, an alphabet file that is not 32 different letters.
#pragma once

#include "text/alphabet.h"

namespace morvane {

// Says on the error stream that the source looks like UTF-8 text, with the command that
// converts it, when `utf8` is true.
void warn_if_utf8(bool utf8);

// Names on the error stream what keeps an alphabet file from being 32 different letters.
void warn_about_alphabet(const Alphabet& alph, int bytes);

}  // namespace morvane
