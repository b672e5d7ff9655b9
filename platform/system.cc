// Processors and terminals: whether a descriptor is one and its width.
#include "platform/system.h"

#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace morvane {

int cpu_count() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

bool is_terminal(int fd) { return ::isatty(fd) != 0; }

int terminal_columns(int fd) {
  struct winsize size {};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace morvane
