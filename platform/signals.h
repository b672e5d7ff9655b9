// The signals of a run: those that end it (every temporary file is removed and the
// terminal put back, then the process ends by the signal), a signal that whoever started
// the run ignored stays ignored, the stop and continue of a job at morvane's key wait, and
// a broken pipe as a write error for the solver.
#pragma once

#include <atomic>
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

// While it lives, an interrupt (SIGINT or SIGTERM, unless ignored when the run started)
// only raises a flag that the work in hand polls, so that it can wind down and say what it
// has; end_run() then ends the run by that signal as watch_signals would (temporary files
// removed). Other ending signals end the run at once as before.
class InterruptCatch {
 public:
  InterruptCatch();
  ~InterruptCatch();
  InterruptCatch(const InterruptCatch&) = delete;
  InterruptCatch& operator=(const InterruptCatch&) = delete;

  // Turns true when an interrupt has come.
  const std::atomic<bool>& flag() const;
  // The signal that came, or 0.
  int signal() const;
  // Ends the run by the signal that came.
  [[noreturn]] void end_run() const;

 private:
  bool caught_[2] = {false, false};  // SIGINT, SIGTERM: handled here
};

}  // namespace morvane
