// Helpers shared by the fuzz targets: a quiet console, fuzz bytes as a file that the
// text readers can open by name, and a split of one input into its fields.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "state.h"

namespace morvane::fuzz {

// Stops the target at once: libFuzzer reports the input that broke the check.
#define FUZZ_CHECK(cond)                                                          \
  do {                                                                            \
    if (!(cond)) {                                                                \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                               \
    }                                                                             \
  } while (0)

// /dev/null, opened once: the dialogue and the error reports of every input go there,
// so that no output piles up in memory over millions of runs.
inline std::FILE* null_stream() {
  static std::FILE* f = std::fopen("/dev/null", "w");
  return f;
}

// Puts the state back to its start and the console streams out of the way.
inline void quiet_state() {
  reset_state();
  console.out = null_stream();
  console.err = null_stream();
}

// The bytes as an anonymous file, named "/proc/self/fd/N" for the readers that
// open files by name. The name opens a new description that starts at byte 0.
class MemFile {
 public:
  MemFile(const std::uint8_t* data, std::size_t size) {
    fd_ = ::memfd_create("morvane-fuzz", MFD_CLOEXEC);
    if (fd_ < 0) std::abort();
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = ::write(fd_, data + done, size - done);
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
  }
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;
  ~MemFile() { ::close(fd_); }
  std::string name() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_ = -1;
};

// What a DOS text reader must hand out for these file bytes: everything before the
// first Ctrl-Z, without the carriage returns.
inline std::vector<std::uint8_t> dos_text(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> text;
  for (std::size_t i = 0; i < size && data[i] != 0x1A; ++i)
    if (data[i] != 0x0D) text.push_back(data[i]);
  return text;
}

// Splits the bytes at every occurrence of sep; always at least one field.
inline std::vector<std::string_view> split(std::string_view s, std::string_view sep) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t at = s.find(sep);
    if (at == std::string_view::npos) break;
    fields.push_back(s.substr(0, at));
    s.remove_prefix(at + sep.size());
  }
  fields.push_back(s);
  return fields;
}

// The answers as standard input. fmemopen refuses an empty buffer, so no answers at
// all come from /dev/null, which is at its end at once.
inline std::FILE* answers_stream(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = size == 0 ? std::fopen("/dev/null", "r")
                           : ::fmemopen(const_cast<std::uint8_t*>(data), size, "r");
  if (!f) std::abort();
  return f;
}

}  // namespace morvane::fuzz
