// The one definition of the global state record.
#include "state.h"

#include "platform/console.h"

namespace morvane {

/* Global state of a run */
State g;

void reset_state() {
  text_close(g.source);
  text_close(g.dict);
  text_close(g.result);
  g = State{};
  console = Console{};
}

}  // namespace morvane
