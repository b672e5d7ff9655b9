// Reading files through descriptors: a whole file or descriptor up to a limit, refusing
// what is no regular file without blocking on it; the blocks of a text read twice (read
// at an offset, a spool file for what cannot be read again); and the state of an open
// file, to tell whether it changed between two reads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace morvane {

enum class ReadFault { none, open, not_regular, read };

struct WholeRead {
  ReadFault fault = ReadFault::none;
  int error = 0;  // errno for open and read
};

// Reads the file `path` whole, but no more than limit + 1 bytes (a longer file is too
// long anyway). With regular_only, anything but a regular file (a pipe, a device) is
// refused at once: it is opened without waiting for a writer and never read.
WholeRead read_whole_file(const std::string& path, std::size_t limit, std::vector<unsigned char>& bytes,
                          bool regular_only);

// Reads an open descriptor to its end, but no more than limit + 1 bytes.
WholeRead read_whole_descriptor(int fd, std::size_t limit, std::vector<unsigned char>& bytes);

// What an open file is and when it was last changed.
struct FileState {
  bool regular = false;
  bool folder = false;
  long long size = 0;
  long long mtime_sec = 0, mtime_nsec = 0;
  friend bool operator==(const FileState&, const FileState&) = default;
};

// The state of the file open on fd; false with errno set when it cannot be had.
bool file_state(int fd, FileState& state);

// The size of the regular file `path`; -1 when it is none or cannot be reached.
long long regular_file_size(const std::string& path);

// Opens a file for reading (blocking, as a pipe given by name must be); -1 with errno set.
int open_for_reading(const std::string& path);

// Reads up to n bytes at `offset`; the count read, 0 at the end, -1 with errno set.
long read_at(int fd, unsigned char* buf, std::size_t n, long long offset);

// Reads up to n bytes from where the descriptor stands; as read_at.
long read_some(int fd, unsigned char* buf, std::size_t n);

// A temporary file that is already unlinked (in $TMPDIR, else /tmp): it vanishes with the
// process. -1 with errno set.
int make_spool_file();

// Closes a descriptor that the caller opened.
void close_descriptor(int fd);

}  // namespace morvane
