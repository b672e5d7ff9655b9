// Comparing files by identity.
#include "solver/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "solver/atomic_file.h"

namespace morvane::solver {

namespace {

std::optional<struct stat> identity(const std::string& name) {
  struct stat st {};
  const int rc = name == "-" ? ::fstat(STDIN_FILENO, &st) : ::stat(name.c_str(), &st);
  if (rc != 0) return std::nullopt;
  return st;
}

bool same(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The full path a file still to be made would get.
std::string future_path(const std::string& name) {
  std::error_code ec;
  const auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(follow_links(name), ec), ec);
  return ec ? name : p.string();
}

}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> output_that_is_input(const std::vector<NamedFile>& outputs,
                                                                         const std::vector<NamedFile>& inputs) {
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    const auto out = identity(outputs[o].name);
    if (!out) continue;  // a file still to be made is none of the inputs
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const auto in = identity(inputs[i].name);
      // Standard input counts only when it is a file that could be replaced.
      if (in && (inputs[i].name != "-" || S_ISREG(in->st_mode)) && same(*out, *in)) return std::make_pair(o, i);
    }
  }
  return std::nullopt;
}

std::optional<std::pair<std::size_t, std::size_t>> outputs_that_are_one(const std::vector<NamedFile>& outputs) {
  for (std::size_t a = 0; a < outputs.size(); ++a) {
    for (std::size_t b = a + 1; b < outputs.size(); ++b) {
      const auto x = identity(outputs[a].name), y = identity(outputs[b].name);
      if (x && y ? same(*x, *y) && S_ISREG(x->st_mode) : future_path(outputs[a].name) == future_path(outputs[b].name))
        return std::make_pair(a, b);
    }
  }
  return std::nullopt;
}

}  // namespace morvane::solver
