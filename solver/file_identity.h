// Whether two file names lead to one file: by device and inode after following links for
// files that exist, by their full path for files still to be made.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morvane::solver {

struct NamedFile {
  std::string what;  // how messages name it: "PLAIN", "--alphabet-out", ...
  std::string name;  // the file name; "-" stands for standard input among inputs
};

// The first output that is one of the inputs, as (output, input) indices.
std::optional<std::pair<std::size_t, std::size_t>> output_that_is_input(const std::vector<NamedFile>& outputs,
                                                                         const std::vector<NamedFile>& inputs);

// The first two outputs that are one file, as indices.
std::optional<std::pair<std::size_t, std::size_t>> outputs_that_are_one(const std::vector<NamedFile>& outputs);

}  // namespace morvane::solver
