// Reading the alphabet file.
#include "dialogue/alphabet.h"

#include "platform/console.h"
#include "state.h"
#include "text/alphabet.h"

namespace morvane {

void read_alph(TextReader& r) {
  g.cipher_alph = read_alphabet(r);
  for (const auto b : g.cipher_alph) say("%c ", b);
  text_close(r);
}

}  // namespace morvane
