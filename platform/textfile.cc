// DOS-style text streams over POSIX file descriptors.
#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace morvane {

bool text_open_read(TextReader& r, const std::string& name) {
  text_close(r);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return false;
  }
  r = TextReader{};
  r.fd = fd;
  r.buf.resize(kTextBuffer);
  return true;
}

bool text_fill(TextReader& r) {
  r.pos = r.len = 0;
  while (!r.ended && r.len == 0) {
    ssize_t n;
    do n = ::read(r.fd, r.buf.data(), r.buf.size());
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
      if (n < 0) r.error = errno;
      r.ended = true;
      break;
    }
    unsigned char* p = r.buf.data();
    auto* stop = static_cast<unsigned char*>(std::memchr(p, 0x1A, static_cast<std::size_t>(n)));
    if (stop) {
      n = stop - p;
      r.ended = true;
    }
    const bool has_cr = std::memchr(p, 0x0D, static_cast<std::size_t>(n)) != nullptr;
    r.len = has_cr ? static_cast<std::size_t>(std::remove(p, p + n, 0x0D) - p) : static_cast<std::size_t>(n);
  }
  return r.len > 0;
}

void text_rewind(TextReader& r) {
  if (r.fd < 0) return;
  if (::lseek(r.fd, 0, SEEK_SET) < 0 && r.error == 0) r.error = errno;
  r.pos = r.len = 0;
  r.ended = r.error != 0;
}

void text_close(TextReader& r) {
  if (r.fd >= 0) ::close(r.fd);
  r.fd = -1;
  r.pos = r.len = 0;
  r.ended = true;
}

namespace {

// The temporary files that writers hold, where a signal handler can find them.
constexpr int kTemporarySlots = 8;
char temporary_paths[kTemporarySlots][4096];
volatile std::sig_atomic_t temporary_used[kTemporarySlots];

void hold_temporary(const std::string& path) {
  for (int i = 0; i < kTemporarySlots; ++i) {
    if (temporary_used[i]) continue;
    const std::size_t n = std::min(path.size(), sizeof temporary_paths[i] - 1);
    std::memcpy(temporary_paths[i], path.data(), n);
    temporary_paths[i][n] = '\0';
    temporary_used[i] = 1;
    return;
  }
}

void release_temporary(const std::string& path) {
  for (int i = 0; i < kTemporarySlots; ++i)
    if (temporary_used[i] && path == temporary_paths[i]) temporary_used[i] = 0;
}

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void remove_temporary_files() {
  for (int i = 0; i < kTemporarySlots; ++i)
    if (temporary_used[i]) ::unlink(temporary_paths[i]);
}

std::string write_target(const std::string& name, Links links) {
  std::string path = name;
  for (int hops = 0; links == Links::follow && hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n <= 0) break;
    to.resize(static_cast<std::size_t>(n));
    path = to.front() == '/' ? to : folder_of(path) + "/" + to;
  }
  return path;
}

bool text_open_write(TextWriter& w, const std::string& name, Links links) {
  text_discard(w);
  w = TextWriter{};
  w.target = write_target(name, links);
  // What stands in the target's place now: with Links::replace a link there is the entry
  // to replace, not the file it leads to.
  struct stat st {};
  const bool exists = (links == Links::follow ? ::stat(w.target.c_str(), &st) : ::lstat(w.target.c_str(), &st)) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (exists && links == Links::follow && !S_ISREG(st.st_mode)) {
    // A device or a pipe is written as it is: it has no place that a file could take.
    const int fd = ::open(w.target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    w.fd = fd;
  } else {
    const bool regular = exists && S_ISREG(st.st_mode);
    if (regular && ::access(w.target.c_str(), W_OK) != 0) return false;
    std::string path = folder_of(w.target) + "/.morvane-XXXXXX";
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return false;
    hold_temporary(path);
    w.fd = fd;
    w.temporary = path;
    // The file keeps the permissions and owners of the one it replaces.
    if (regular) {
      ::fchmod(fd, st.st_mode & 07777);
      if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
      }
    } else {
      ::fchmod(fd, new_file_mode());
    }
  }
  w.buf.reserve(kTextBuffer + 2);
  return true;
}

void text_put_raw(TextWriter& w, const unsigned char* p, std::size_t n) {
  if (n > 0 && std::memchr(p, '\n', n)) {  // cipher bytes of an alphabet file that holds a line feed
    for (std::size_t i = 0; i < n; ++i) text_put(w, p[i]);
    return;
  }
  w.buf.insert(w.buf.end(), p, p + n);
  if (w.buf.size() >= kTextBuffer) text_flush(w);
}

void text_flush(TextWriter& w) {
  const unsigned char* p = w.buf.data();
  std::size_t left = w.buf.size();
  while (left > 0 && w.error == 0 && w.fd >= 0) {
    const ssize_t n = ::write(w.fd, p, left);
    if (n < 0) {
      if (errno != EINTR) w.error = errno;
      continue;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  w.buf.clear();
}

bool text_commit(TextWriter& w) {
  if (w.fd < 0) return w.error == 0;
  text_flush(w);
  if (::close(w.fd) != 0 && w.error == 0) w.error = errno;
  w.fd = -1;
  if (!w.temporary.empty()) {
    if (w.error == 0 && ::rename(w.temporary.c_str(), w.target.c_str()) != 0) w.error = errno;
    if (w.error != 0) ::unlink(w.temporary.c_str());
    release_temporary(w.temporary);
    w.temporary.clear();
  }
  return w.error == 0;
}

void text_discard(TextWriter& w) {
  if (w.fd >= 0) ::close(w.fd);
  w.fd = -1;
  w.buf.clear();
  if (!w.temporary.empty()) {
    ::unlink(w.temporary.c_str());
    release_temporary(w.temporary);
    w.temporary.clear();
  }
}

namespace {

FileId id_of(const struct stat& st) { return {true, static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)}; }

}  // namespace

FileId file_id(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return {};
  return id_of(st);
}

FileId file_id(const TextReader& r) {
  struct stat st {};
  if (r.fd < 0 || ::fstat(r.fd, &st) != 0) return {};
  return id_of(st);
}

bool same_place(const std::string& a, const std::string& b) {
  const auto last = [](const std::string& p) {
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
  };
  return last(a) == last(b) && file_id(folder_of(a)) == file_id(folder_of(b));
}

}  // namespace morvane
