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

bool text_open_write(TextWriter& w, const std::string& name, Links links) {
  text_discard(w);
  w.error = 0;
  if (!w.file.open(name, links)) return false;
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
  if (w.file.is_open() && w.error == 0) {
    w.file.write({reinterpret_cast<const char*>(w.buf.data()), w.buf.size()});
    w.error = w.file.error();
  }
  w.buf.clear();
}

bool text_commit(TextWriter& w) {
  if (!w.file.is_open()) return w.error == 0;
  text_flush(w);
  if (!w.file.commit() && w.error == 0) w.error = errno;
  if (w.error != 0) w.file.discard();
  return w.error == 0;
}

void text_discard(TextWriter& w) {
  w.file.discard();
  w.buf.clear();
}

FileId file_id(const TextReader& r) { return fd_file_id(r.fd); }

}  // namespace morvane
