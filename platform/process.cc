// Standard descriptors and signal handlers.
#include "platform/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/console.h"
#include "platform/textfile.h"

namespace morvane {

namespace {

// Signals whose default action ends the process.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

void install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(sig, &sa, nullptr);
}

void on_end(int sig) {
  restore_terminal();
  remove_temporary_files();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void on_stop(int) {
  const int saved_errno = errno;
  leave_key_mode();
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  std::raise(SIGTSTP);  // the process stops here, and goes on from here when continued
  install(SIGTSTP, on_stop);
  enter_key_mode();
  errno = saved_errno;
}

}  // namespace

void open_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", O_RDWR);  // takes the lowest free descriptor: fd
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

void watch_signals() {
  for (const int sig : kEndingSignals) {
    struct sigaction old {};
    ::sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // a signal ignored by whoever started the run stays so
    install(sig, on_end);
  }
  struct sigaction old {};
  ::sigaction(SIGTSTP, nullptr, &old);
  if (old.sa_handler != SIG_IGN) install(SIGTSTP, on_stop);
  std::atexit(restore_terminal);
}

}  // namespace morvane
