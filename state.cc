// The one definition of the global state record.
#include "state.h"

#include "platform/console.h"

namespace morvane {

/* Global state of a run */
State g;

void reset_state() {
  text_close(g.source);
  text_close(g.dict);
  text_discard(g.result);
  text_discard(g.saved_alphabet);
  g = State{};
  console = Console{};
}

}  // namespace morvane
