// The breaking sequence of mode d.
#include "driver/break_cipher.h"

namespace morvane {

void break_cipher() {}

}  // namespace morvane
