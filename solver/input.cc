// Reading the ciphertext twice.
#include "solver/input.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/atomic_file.h"
#include "platform/system.h"

namespace morvane::solver {

Input::~Input() {
  if (fd != kStandardInput) close_descriptor(fd);
}

InputResult first_pass(const std::string& name, Input& input, Scanner& scanner) {
  input.name = name;
  int source = kStandardInput;
  if (name != "-") {
    source = open_for_reading(name);
    if (source < 0) return {InputFault::open, errno};
  }
  // Closes the source unless it stays as the second pass's file.
  struct Closer {
    int fd;
    bool keep = false;
    ~Closer() {
      if (!keep && fd != kStandardInput) close_descriptor(fd);
    }
  } closer{source};

  if (!file_state(source, input.state)) return {InputFault::open, errno};
  if (input.state.folder) return {InputFault::open, EISDIR};
  const bool regular = input.state.regular && name != "-";
  int spool = -1;
  if (!regular) {
    spool = make_spool_file();
    if (spool < 0) return {InputFault::spool, errno};
    input.fd = spool;
    input.spooled = true;
  } else {
    input.fd = source;
    closer.keep = true;
  }

  unsigned char buf[kBlockBytes];
  long long offset = 0;
  for (;;) {
    const long n = regular ? read_at(source, buf, sizeof buf, offset) : read_some(source, buf, sizeof buf);
    if (n < 0) return {InputFault::read, errno};
    if (n == 0) break;
    if (spool >= 0 && !write_all(spool, {reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n)}))
      return {InputFault::spool, errno};
    scanner.feed(buf, static_cast<std::size_t>(n));
    offset += n;
  }
  scanner.finish();
  if (regular && changed_since_first_pass(input)) return {InputFault::read, ESTALE};
  return {};
}

long read_block(Input& input, unsigned char* buf, std::size_t n, long long offset) {
  return read_at(input.fd, buf, n, offset);
}

bool changed_since_first_pass(const Input& input) {
  if (input.spooled) return false;
  FileState now;
  if (!file_state(input.fd, now)) return true;
  return now.size != input.state.size || now.mtime_sec != input.state.mtime_sec ||
         now.mtime_nsec != input.state.mtime_nsec;
}

}  // namespace morvane::solver
