// Which file a name or a descriptor leads to (device and inode), whether two names are one
// place, and the clashes between the files a run reads and those it writes: an output that
// is one of the inputs, two outputs that are one file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morvane {

// Which file a name leads to: its device and inode after following links, or none.
struct FileId {
  bool exists = false;
  bool regular = false;  // a regular file (not a device, a pipe or a folder)
  bool folder = false;
  unsigned long long dev = 0;
  unsigned long long ino = 0;
  friend bool operator==(const FileId& a, const FileId& b) {
    return a.exists && b.exists && a.dev == b.dev && a.ino == b.ino;
  }
};

// The file that `name` leads to now (following links).
FileId file_id(const std::string& name);

// The file open on descriptor `fd`.
FileId fd_file_id(int fd);

// True when `name` leads to a regular file.
bool is_regular_file(const std::string& name);

// True when two paths name one place: the same folder (after following links) and the
// same last component.
bool same_place(const std::string& a, const std::string& b);

// The folder part of a path ("." for a bare name, "/" for a name in the root).
std::string folder_of(const std::string& path);

// A file of a run, as its messages name it.
struct NamedFile {
  std::string what;  // "PLAIN", "--alphabet-out", ...
  std::string name;  // the file name; "-" stands for standard input among the inputs and
                     // for standard output among the outputs
};

// The first output that is one of the inputs, as (output, input) indices. Standard input
// counts only when it is a regular file; standard output likewise.
std::optional<std::pair<std::size_t, std::size_t>> output_that_is_input(const std::vector<NamedFile>& outputs,
                                                                         const std::vector<NamedFile>& inputs);

// The first two outputs that are one file, as indices: two regular files that exist and
// are one, or two names still to be made that lead to one path.
std::optional<std::pair<std::size_t, std::size_t>> outputs_that_are_one(const std::vector<NamedFile>& outputs);

}  // namespace morvane
