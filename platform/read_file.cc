// Reading through POSIX descriptors.
#include "platform/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace morvane {

WholeRead read_whole_descriptor(int fd, std::size_t limit, std::vector<unsigned char>& bytes) {
  bytes.clear();
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() > limit) break;
      bytes.resize(std::min(limit + 1, std::max<std::size_t>(bytes.size() * 2, 1 << 16)));
    }
    const long n = read_some(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      const int e = errno;
      bytes.clear();
      return {ReadFault::read, e};
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return {};
}

WholeRead read_whole_file(const std::string& path, std::size_t limit, std::vector<unsigned char>& bytes,
                          bool regular_only) {
  bytes.clear();
  // O_NONBLOCK: a pipe with no writer does not hold the open up; a regular file ignores it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regular_only ? O_NONBLOCK : 0));
  if (fd < 0) return {ReadFault::open, errno};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return {ReadFault::open, e};
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return {ReadFault::open, EISDIR};
  }
  if (regular_only && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {ReadFault::not_regular, 0};
  }
  const WholeRead r = read_whole_descriptor(fd, limit, bytes);
  ::close(fd);
  return r;
}

bool file_state(int fd, FileState& state) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  state.regular = S_ISREG(st.st_mode);
  state.folder = S_ISDIR(st.st_mode);
  state.size = static_cast<long long>(st.st_size);
  state.mtime_sec = static_cast<long long>(st.st_mtim.tv_sec);
  state.mtime_nsec = static_cast<long long>(st.st_mtim.tv_nsec);
  return true;
}

long long regular_file_size(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

int open_for_reading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

long read_at(int fd, unsigned char* buf, std::size_t n, long long offset) {
  for (;;) {
    const ssize_t got = ::pread(fd, buf, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    return static_cast<long>(got);
  }
}

long read_some(int fd, unsigned char* buf, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd, buf, n);
    if (got < 0 && errno == EINTR) continue;
    return static_cast<long>(got);
  }
}

int make_spool_file() {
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

void close_descriptor(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace morvane
