// Reading the ciphertext twice.
#include "solver/input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "solver/atomic_file.h"

namespace morvane::solver {

namespace {

// An unlinked temporary file in $TMPDIR (or /tmp): it vanishes with the process.
int make_spool() {
  const char* dir = std::getenv("TMPDIR");
  const std::string folder = dir && *dir ? dir : "/tmp";
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // File systems without O_TMPFILE: a named file, removed at once.
  std::string name = folder + "/morvane-solve-XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

ssize_t read_some(int fd, unsigned char* buf, std::size_t n) {
  ssize_t got;
  do got = ::read(fd, buf, n);
  while (got < 0 && errno == EINTR);
  return got;
}

}  // namespace

Input::~Input() {
  if (fd >= 0 && fd != STDIN_FILENO) ::close(fd);
}

InputResult first_pass(const std::string& name, Input& input, Scanner& scanner) {
  input.name = name;
  int source = STDIN_FILENO;
  if (name != "-") {
    source = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return {InputFault::open, errno};
  }
  // Closes the source unless it stays as the second pass's file.
  struct Closer {
    int fd;
    bool keep = false;
    ~Closer() {
      if (!keep && fd != STDIN_FILENO) ::close(fd);
    }
  } closer{source};

  if (::fstat(source, &input.st) != 0) return {InputFault::open, errno};
  if (S_ISDIR(input.st.st_mode)) return {InputFault::open, EISDIR};
  const bool regular = S_ISREG(input.st.st_mode) && name != "-";
  int spool = -1;
  if (!regular) {
    spool = make_spool();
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
    const ssize_t n = regular ? ::pread(source, buf, sizeof buf, offset) : read_some(source, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {InputFault::read, errno};
    }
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
  for (;;) {
    const ssize_t got = ::pread(input.fd, buf, n, offset);
    if (got < 0 && errno == EINTR) continue;
    return static_cast<long>(got);
  }
}

bool changed_since_first_pass(const Input& input) {
  if (input.spooled) return false;
  struct stat now {};
  if (::fstat(input.fd, &now) != 0) return true;
  return now.st_size != input.st.st_size || now.st_mtim.tv_sec != input.st.st_mtim.tv_sec ||
         now.st_mtim.tv_nsec != input.st.st_mtim.tv_nsec;
}

}  // namespace morvane::solver
