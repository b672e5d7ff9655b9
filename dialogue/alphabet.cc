// Reading the alphabet file.
#include "dialogue/alphabet.h"

#include "dialogue/warnings.h"
#include "platform/console.h"
#include "state.h"
#include "text/alphabet.h"

namespace morvane {

void read_alph(TextReader& r) {
  int bytes = 0;
  g.cipher_alph = read_alphabet(r, &bytes);
  for (const auto b : g.cipher_alph) say("%c ", b);
  text_close(r);
  warn_about_alphabet(g.cipher_alph, bytes);
}

}  // namespace morvane
