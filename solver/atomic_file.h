// Files written whole or not at all: the bytes go to a temporary file beside the target,
// which replaces the target only when complete. A run that fails or is stopped by a
// signal leaves the target as it was and no temporary file behind.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane::solver {

// Makes SIGINT, SIGTERM and SIGHUP remove every temporary file still open before the
// program ends by the signal, and turns SIGPIPE into a write error (EPIPE).
void install_signal_cleanup();

// The file a name leads to after following its symbolic links (the name itself when it
// is none); a link that leads nowhere gives the name the file would be created under.
std::string follow_links(const std::string& name);

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();  // discards what was not committed

  // Creates the temporary file for `target`; false with errno set when it cannot be made.
  // A target that exists and is not a regular file (a device, a pipe) is written directly.
  bool open(const std::string& target);

  // Appends bytes; a failure is kept and reported by commit().
  void write(std::string_view bytes);

  // Puts the complete file in place of the target, with the target's permissions when it
  // existed. false with errno set when anything failed; the target is then untouched.
  bool commit();

  // Removes the temporary file; the target stays as it was.
  void discard();

  const std::string& target() const { return target_; }
  // The name to write under for code that opens files by name (the temporary file, or the
  // target itself when it is written directly); commit() then puts it in place.
  const std::string& write_path() const { return temp_.empty() ? target_ : temp_; }
  bool is_open() const { return fd_ >= 0; }

 private:
  std::string target_;  // the file replaced (links followed)
  std::string temp_;    // the temporary file, empty when writing directly
  int fd_ = -1;
  int slot_ = -1;       // its place among the files a signal removes
  int error_ = 0;       // errno of the first failed write
};

// Writes all of `bytes` to a file descriptor; false with errno set on failure.
bool write_all(int fd, std::string_view bytes);

}  // namespace morvane::solver
