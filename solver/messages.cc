// Messages on the error stream.
#include "solver/messages.h"

#include <cstring>

#include "platform/atomic_file.h"
#include "platform/system.h"

namespace morvane::solver {

void complain(const std::string& message) {
  (void)write_all(kStandardError, std::string(kProgram) + ": " + message + "\n");
}

void usage_error(const std::string& message) {
  complain(message);
  (void)write_all(kStandardError, std::string("Try '") + kProgram + " --help'.\n");
}

std::string error_text(int error) { return std::strerror(error); }

std::string in_quotes(const std::string& name) { return "'" + name + "'"; }

}  // namespace morvane::solver
