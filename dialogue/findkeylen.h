// The key-length screen: the proposal, the IC listing on request, and the user's length.
#pragma once

namespace morvane {

// Proposes a key length, shows the listing on request and sets g.key_len to the
// length that the user types.
void findkeylen();

}  // namespace morvane
