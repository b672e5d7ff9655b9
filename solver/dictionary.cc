// Finding and reading the dictionaries.
#include "solver/dictionary.h"

#include <fstream>
#include <unordered_map>

#include "base/letters.h"
#include "platform/data_dir.h"

namespace morvane::solver {

std::string find_dictionary(int length) { return find_data_file(std::to_string(length) + "."); }

std::optional<std::vector<bool>> look_up(const std::string& dictionary, const std::vector<std::string>& words) {
  std::ifstream f(dictionary, std::ios::binary);
  if (!f) return std::nullopt;
  std::unordered_map<std::string, std::vector<std::size_t>> wanted;
  for (std::size_t i = 0; i < words.size(); ++i) wanted[words[i]].push_back(i);
  std::vector<bool> found(words.size(), false);
  for (std::string line; std::getline(f, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const auto it = wanted.find(line); it != wanted.end())
      for (const std::size_t i : it->second) found[i] = true;
  }
  if (f.bad()) return std::nullopt;
  return found;
}

std::vector<std::vector<int>> dictionary_keys(const std::string& dictionary, int length) {
  std::ifstream f(dictionary, std::ios::binary);
  std::vector<std::vector<int>> keys;
  std::vector<int> key;
  for (std::string line; f && std::getline(f, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (static_cast<int>(line.size()) != length) continue;
    key.clear();
    for (const char ch : line)
      if (const auto b = static_cast<unsigned char>(ch); is_letter(b)) key.push_back(letter_index(b));
    if (static_cast<int>(key.size()) == length) keys.push_back(key);
  }
  if (f.bad()) keys.clear();
  return keys;
}

}  // namespace morvane::solver
