// morvane-solve: breaks the Vigenère cipher with a mixed alphabet on Russian text in batch,
// with no dialogue. This file sets up the process, reads the command line and hands over
// to the run.
#include <new>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/messages_locale.h"
#include "platform/process.h"
#include "platform/system.h"
#include "solver/messages.h"
#include "solver/options.h"
#include "solver/run.h"
#include "solver/run_transform.h"
#include "solver/status.h"

int main(int argc, char** argv) {
  morvane::start_messages(morvane::solver::kProgram, morvane::locale_dir());
  using namespace morvane::solver;
  morvane::open_standard_descriptors();
  morvane::watch_signals({.pipe_as_error = true});
  const ParsedCommandLine cl = parse_command_line(argc, argv);
  switch (cl.action) {
    case Action::usage_error:
      usage_error(cl.error);
      return exit_code(Status::usage);
    case Action::help:
    case Action::version:
      if (!morvane::write_all(morvane::kStandardOutput, cl.action == Action::help ? help_text() : version_text())) {
        complain(morvane::fill(morvane::tr("cannot write to standard output: %1"), {error_text(errno)}));
        return exit_code(Status::io_error);
      }
      return exit_code(Status::solved);
    case Action::run: break;
  }
  // The run's files are discarded as the failure unwinds through it.
  try {
    const Options& o = cl.options;
    return exit_code(o.train ? run_train(o) : o.encipher || o.decipher ? run_transform(o) : run_solve(o));
  } catch (const std::bad_alloc&) {
    complain(morvane::tr("out of memory; nothing written"));
  } catch (const std::system_error& e) {
    complain(morvane::fill(morvane::tr("out of system resources (%1); nothing written"), {e.what()}));
  }
  return exit_code(Status::io_error);
}
