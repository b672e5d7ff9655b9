// The dictionaries of key words: "1." .. "16.", one word of code page 866 capitals a line,
// found in the data folder; which words a dictionary holds, and its words as keys.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace morvane::solver {

// The dictionary of words of `length` letters: the regular file "<length>." in the first
// data folder (platform/data_dir.h) that holds one; empty when none does.
std::string find_dictionary(int length);

// Which of `words` (code page 866 capitals) the dictionary file holds, one flag a word;
// nothing when the file cannot be read.
std::optional<std::vector<bool>> look_up(const std::string& dictionary, const std::vector<std::string>& words);

// The words of the dictionary `dictionary` as keys (letter indices), for the search to
// try: lines of code page 866 capitals of `length` letters; other lines are passed over.
// Empty when the file cannot be read.
std::vector<std::vector<int>> dictionary_keys(const std::string& dictionary, int length);

}  // namespace morvane::solver
