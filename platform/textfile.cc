// DOS-style text streams over POSIX file descriptors.
#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

bool text_open_write(TextWriter& w, const std::string& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  w = TextWriter{};
  w.fd = fd;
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

bool text_close(TextWriter& w) {
  if (w.fd < 0) return w.error == 0;
  text_flush(w);
  if (::close(w.fd) != 0 && w.error == 0) w.error = errno;
  w.fd = -1;
  return w.error == 0;
}

namespace {

bool same_inode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool same_file(const TextReader& r, const std::string& name) {
  struct stat a {}, b {};
  if (r.fd < 0 || ::fstat(r.fd, &a) != 0 || ::stat(name.c_str(), &b) != 0) return false;
  return same_inode(a, b);
}

bool same_file(const std::string& a_name, const std::string& b_name) {
  struct stat a {}, b {};
  if (::stat(a_name.c_str(), &a) != 0 || ::stat(b_name.c_str(), &b) != 0) return false;
  return same_inode(a, b);
}

}  // namespace morvane
