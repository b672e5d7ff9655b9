// Files written whole or not at all: the bytes go to a temporary file beside the file
// they replace, which is synced and renamed into its place only when committed, keeping
// its permissions and owners. A run that fails or is ended by a signal leaves the file as
// it was and no temporary file behind. Devices, pipes and the names of descriptors
// already open (/dev/stdout, /proc/self/fd/N) have no place to take: they are written
// directly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane {

// How a writer treats a symbolic link in the file's place.
enum class Links {
  follow,   // the file it points to is replaced (a name the user gave)
  replace,  // the link itself is replaced by the file (a name the program chose)
};

struct TemporarySlot;

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();  // discards what was not committed

  // Opens a writer that will replace the file `name`. false with errno set when it cannot:
  // the folder takes no new file, the file may not be written (access(2), as the shell
  // decides), it is a folder, a descriptor it names is not open, or (EACCES) it is a link
  // in a sticky folder that everyone may write, owned by neither this user nor the folder's
  // owner.
  bool open(const std::string& name, Links links = Links::follow);

  // Appends bytes; the first failure is kept and reported by finish() and commit().
  void write(std::string_view bytes);

  // Makes every byte written durable (fsync of the temporary file); false with errno set
  // when a write or the sync failed. The file stays open for commit().
  bool finish();

  // Finishes, then puts the file in the place of the one it replaces. false with errno
  // set when anything failed; the replaced file is then as it was.
  bool commit();

  // Removes what was written; the replaced file stays as it was.
  void discard();

  bool is_open() const { return fd_ >= 0; }
  // The file as it will be replaced: the kernel's resolution of the name's links.
  const std::string& target() const { return target_; }
  // True when the bytes go straight to the file (a device, a pipe, a descriptor).
  bool direct() const { return temporary_.empty(); }
  int error() const { return error_; }

 private:
  // Makes the file that a dangling link names, through the link; 0 or errno.
  int make_through_link();

  std::string name_;       // as given
  std::string target_;     // the entry that the rename replaces
  std::string temporary_;  // the file being written; empty when writing directly
  int fd_ = -1;
  int error_ = 0;                     // errno of the first failure
  bool finished_ = false;             // synced since the last write
  bool dangling_ = false;             // the name is a link that leads nowhere (yet)
  bool placeholder_ = false;          // the target was made empty through that link
  unsigned long long dev_ = 0, ino_ = 0;  // the target as opened, when it existed
  TemporarySlot* slot_ = nullptr;     // the temporary file's place among those a signal removes
};

// Removes every temporary file that a writer still holds. Safe in a signal handler.
void remove_temporary_files();

// The path that a writer of `name` would put its file at: the name, or with Links::follow
// the file its links lead to (the one they would create when they lead nowhere).
std::string write_target(const std::string& name, Links links);

// Writes all of `bytes` to a descriptor; false with errno set on failure.
bool write_all(int fd, std::string_view bytes);

}  // namespace morvane
