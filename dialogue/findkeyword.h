// The key-word screen: the dictionary search with each improving word shown, and the
// user's chance to replace the word found.
#pragma once

namespace morvane {

// Runs the search over g.dict, leaves the best word in g.key_buf and lets the user
// replace it.
void findkeyword();

}  // namespace morvane
