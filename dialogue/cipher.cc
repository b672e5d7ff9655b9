// The cipher stages.
#include "dialogue/cipher.h"

#include "dialogue/run_end.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "state.h"
#include "text/cipher.h"

namespace morvane {

void encode() {
  encipher(g.source, g.result, g.key_buf, g.cipher_alph);
  check_source();
  say_text("\nКодирование завершено."_cp);
}

void decode() {
  decipher(g.source, g.result, g.key_buf, g.cipher_alph);
  check_source();
  say_text("\n\nДекодирование завершено."_cp);
}

}  // namespace morvane
