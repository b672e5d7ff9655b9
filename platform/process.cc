// Standard descriptors.
#include "platform/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace morvane {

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

void watch_signals() { watch_signals(SignalSetup{.key_wait = true}); }

}  // namespace morvane
