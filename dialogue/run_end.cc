// Error reports and the end of a run.
#include "dialogue/run_end.h"

#include <cstring>

#include "platform/console.h"
#include "state.h"

namespace morvane {

void end_run(int status) { throw RunEnd{status}; }

void report(const char* message, int errno_value) {
  say_err("%s: %s\n", message, std::strerror(errno_value));
}

void fail(const char* message, int errno_value, int status) {
  report(message, errno_value);
  end_run(status);
}

void fail(const char* message, int status) {
  say_err("%s\n", message);
  end_run(status);
}

void check_source() {
  if (g.source.error != 0) fail("\nSource file read error!", g.source.error, kStatusIo);
}

}  // namespace morvane
