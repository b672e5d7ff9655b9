// The signals of a run: those that end it (every temporary file is removed and the
// terminal put back, then the process ends by the signal), a signal that whoever started
// the run ignored stays ignored, the stop and continue of a job at morvane's key wait, and
// a broken pipe as a write error for the solver.
#pragma once

#include <csignal>

namespace morvane {

struct SignalSetup {
  bool key_wait = false;     // SIGTSTP leaves the key wait's terminal mode while stopped
  bool pipe_as_error = false;  // SIGPIPE is ignored, so that a write to a closed pipe fails with EPIPE
};

// Installs the handlers of the signals that end a run, and the others `setup` asks for.
void watch_signals(SignalSetup setup);

// Holds back every signal that ends a run while it lives (in the calling thread); one that
// comes meanwhile is taken when it ends.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

}  // namespace morvane
