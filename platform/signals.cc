// Signal handlers.
#include "platform/signals.h"

#include <pthread.h>

#include <cerrno>
#include <cstdlib>

#include "platform/atomic_file.h"
#include "platform/console.h"

namespace morvane {

namespace {

// Signals whose default action ends the process and that a handler can catch.
// The faults of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL) are left to their
// default action and to the tools that catch them.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE,   SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF,
                                  SIGPOLL, SIGPWR,  SIGSTKFLT, SIGABRT};

sigset_t ending_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : kEndingSignals) sigaddset(&set, sig);
  return set;
}

void install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sa.sa_mask = ending_set();  // one ending signal at a time
  sa.sa_flags = SA_RESTART;
  ::sigaction(sig, &sa, nullptr);
}

void on_end(int sig) {
  restore_terminal();
  remove_temporary_files();
  ::signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
}

std::atomic<bool> g_interrupted{false};
volatile std::sig_atomic_t g_interrupt_signal = 0;

void on_interrupt(int sig) {
  g_interrupt_signal = sig;
  g_interrupted.store(true);
}

constexpr int kInterrupts[] = {SIGINT, SIGTERM};

void on_stop(int) {
  const int saved_errno = errno;
  leave_key_mode();
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);  // the process stops here, and goes on from here when continued
  install(SIGTSTP, on_stop);
  enter_key_mode();
  errno = saved_errno;
}

bool ignored(int sig) {
  struct sigaction old {};
  ::sigaction(sig, nullptr, &old);
  return old.sa_handler == SIG_IGN;
}

}  // namespace

void watch_signals(SignalSetup setup) {
  for (const int sig : kEndingSignals) {
    if (ignored(sig)) continue;  // a signal ignored by whoever started the run stays so
    if (sig == SIGPIPE && setup.pipe_as_error)
      ::signal(SIGPIPE, SIG_IGN);
    else
      install(sig, on_end);
  }
  if (setup.key_wait && !ignored(SIGTSTP)) install(SIGTSTP, on_stop);
  if (setup.key_wait) std::atexit(restore_terminal);
}

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t set = ending_set();
  ::pthread_sigmask(SIG_BLOCK, &set, &old_);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

InterruptCatch::InterruptCatch() {
  static_assert(std::atomic<bool>::is_always_lock_free);
  g_interrupted.store(false);
  g_interrupt_signal = 0;
  for (int i = 0; i < 2; ++i) {
    if (ignored(kInterrupts[i])) continue;
    install(kInterrupts[i], on_interrupt);
    caught_[i] = true;
  }
}

InterruptCatch::~InterruptCatch() {
  for (int i = 0; i < 2; ++i)
    if (caught_[i]) install(kInterrupts[i], on_end);
}

const std::atomic<bool>& InterruptCatch::flag() const { return g_interrupted; }

int InterruptCatch::signal() const { return g_interrupt_signal; }

void InterruptCatch::end_run() const {
  const int sig = g_interrupt_signal != 0 ? int(g_interrupt_signal) : SIGINT;
  on_end(sig);
  std::_Exit(128 + sig);
}

}  // namespace morvane
