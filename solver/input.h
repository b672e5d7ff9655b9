// The ciphertext as read twice: the first pass scans it, the second deciphers it. A
// regular file is read again from its start; anything else (standard input, a pipe, a
// device) is copied on the first pass into a temporary file that is already unlinked, so
// memory does not grow with the text either way.
#pragma once

#include <cstddef>
#include <string>

#include "platform/read_file.h"
#include "solver/scan.h"

namespace morvane::solver {

struct Input {
  std::string name;       // as given; "-" for standard input
  int fd = -1;            // what the second pass reads
  bool spooled = false;   // fd is the temporary copy
  FileState state;        // the file as the first pass found it (regular files)
  Input() = default;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input();
};

enum class InputFault { none, open, read, spool };

struct InputResult {
  InputFault fault = InputFault::none;
  int error = 0;  // errno
};

// Opens the ciphertext and makes the first pass over it into `scanner`.
InputResult first_pass(const std::string& name, Input& input, Scanner& scanner);

// Reads the text again from its start, block by block: feed(bytes, count) for each block.
// A regular file that changed since the first pass (size or modification time) counts as
// a read failure with errno ESTALE.
template <class Feed>
InputResult second_pass(Input& input, Feed&& feed);

// Reads up to n bytes at `offset` of the second pass's file; the count read or -1.
long read_block(Input& input, unsigned char* buf, std::size_t n, long long offset);

// True when the file changed (size or modification time) since the first pass.
bool changed_since_first_pass(const Input& input);

inline constexpr std::size_t kBlockBytes = 1 << 16;

template <class Feed>
InputResult second_pass(Input& input, Feed&& feed) {
  if (changed_since_first_pass(input)) return {InputFault::read, ESTALE};
  unsigned char buf[kBlockBytes];
  long long offset = 0;
  for (;;) {
    const long n = read_block(input, buf, sizeof buf, offset);
    if (n < 0) return {InputFault::read, errno};
    if (n == 0) break;
    feed(buf, static_cast<std::size_t>(n));
    offset += n;
  }
  if (changed_since_first_pass(input)) return {InputFault::read, ESTALE};
  return {};
}

}  // namespace morvane::solver
