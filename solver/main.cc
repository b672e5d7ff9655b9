// morvane-solve: breaks the Vigenère cipher with a mixed alphabet on Russian text in batch,
// with no dialogue. This file reads the command line and hands over to the run.
#include <unistd.h>

#include "solver/atomic_file.h"
#include "solver/messages.h"
#include "solver/options.h"
#include "solver/run.h"
#include "solver/status.h"

int main(int argc, char** argv) {
  using namespace morvane::solver;
  install_signal_cleanup();
  const ParsedCommandLine cl = parse_command_line(argc, argv);
  switch (cl.action) {
    case Action::usage_error:
      usage_error(cl.error);
      return exit_code(Status::usage);
    case Action::help:
    case Action::version:
      if (!write_all(STDOUT_FILENO, cl.action == Action::help ? help_text() : version_text())) {
        complain("cannot write to standard output: " + error_text(errno));
        return exit_code(Status::io_error);
      }
      return exit_code(Status::solved);
    case Action::run: break;
  }
  return exit_code(cl.options.train ? run_train(cl.options) : run_solve(cl.options));
}
