// Reading an alphabet file as the dialogue does: the 32 positions echoed.
#pragma once

#include "platform/textfile.h"

namespace morvane {

// Reads 32 bytes of r into g.cipher_alph (0xFF past the end of the file), echoes them
// with "%c " each, closes r, and warns when they are not 32 different letters.
void read_alph(TextReader& r);

}  // namespace morvane
