// File identity by device and inode.
#include "platform/file_id.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/atomic_file.h"

namespace morvane {

namespace {

FileId id_of(const struct stat& st) {
  return {true, S_ISREG(st.st_mode), S_ISDIR(st.st_mode), static_cast<unsigned long long>(st.st_dev),
          static_cast<unsigned long long>(st.st_ino)};
}

// "-" is standard input among the inputs and standard output among the outputs.
FileId named_id(const std::string& name, int dash_fd) {
  return name == "-" ? fd_file_id(dash_fd) : file_id(name);
}

// The full path a file still to be made would get.
std::string future_path(const std::string& name) {
  std::error_code ec;
  const auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(write_target(name, Links::follow), ec), ec);
  return ec ? name : p.string();
}

}  // namespace

FileId file_id(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return {};
  return id_of(st);
}

FileId fd_file_id(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return {};
  return id_of(st);
}

bool is_regular_file(const std::string& name) { return file_id(name).regular; }

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool same_place(const std::string& a, const std::string& b) {
  const auto last = [](const std::string& p) {
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
  };
  return last(a) == last(b) && file_id(folder_of(a)) == file_id(folder_of(b));
}

std::optional<std::pair<std::size_t, std::size_t>> output_that_is_input(const std::vector<NamedFile>& outputs,
                                                                         const std::vector<NamedFile>& inputs) {
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    const FileId out = named_id(outputs[o].name, STDOUT_FILENO);
    if (!out.exists) continue;  // a file still to be made is none of the inputs
    if (outputs[o].name == "-" && !out.regular) continue;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const FileId in = named_id(inputs[i].name, STDIN_FILENO);
      if (inputs[i].name == "-" && !in.regular) continue;
      if (in == out) return std::make_pair(o, i);
    }
  }
  return std::nullopt;
}

std::optional<std::pair<std::size_t, std::size_t>> outputs_that_are_one(const std::vector<NamedFile>& outputs) {
  for (std::size_t a = 0; a < outputs.size(); ++a) {
    for (std::size_t b = a + 1; b < outputs.size(); ++b) {
      const FileId x = named_id(outputs[a].name, STDOUT_FILENO), y = named_id(outputs[b].name, STDOUT_FILENO);
      const bool one = x.exists && y.exists ? x == y && x.regular
                                            : outputs[a].name != "-" && outputs[b].name != "-" &&
                                                  future_path(outputs[a].name) == future_path(outputs[b].name);
      if (one) return std::make_pair(a, b);
    }
  }
  return std::nullopt;
}

}  // namespace morvane
