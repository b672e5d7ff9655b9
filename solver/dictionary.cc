// Finding and reading the dictionaries.
#include "solver/dictionary.h"

#include <fstream>
#include <unordered_map>

#include "base/letters.h"
#include "platform/data_dir.h"
#include "platform/file_id.h"

namespace morvane::solver {

std::string find_dictionary(int length) { return find_data_file(std::to_string(length) + "."); }

namespace {

// The lines of a dictionary, read a line at a time: no line longer than kMaxDictionaryLine
// bytes, no file that is not a regular one.
class DictionaryLines {
 public:
  explicit DictionaryLines(const std::string& path) {
    if (is_regular_file(path)) f_.open(path, std::ios::binary);
    ok_ = f_.is_open();
  }
  // The next line without its line end; false at the end or on a fault (then !ok()).
  bool next(std::string& line) {
    if (!ok_) return false;
    f_.getline(buf_, sizeof buf_);
    const std::streamsize got = f_.gcount();
    // A line that fills the buffer before its end sets failbit short of the end of the file.
    if (f_.bad() || (f_.fail() && !f_.eof())) {
      ok_ = false;
      return false;
    }
    if (got == 0 && f_.eof()) return false;
    // getline counts the line feed it took, and none at the end of the file.
    line.assign(buf_, static_cast<std::size_t>(f_.eof() ? got : got - 1));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  bool ok() const { return ok_; }

 private:
  static constexpr std::streamsize kMaxDictionaryLine = 256;
  std::ifstream f_;
  char buf_[kMaxDictionaryLine + 1];
  bool ok_ = false;
};

}  // namespace

std::optional<std::vector<bool>> look_up(const std::string& dictionary, const std::vector<std::string>& words) {
  DictionaryLines lines(dictionary);
  if (!lines.ok()) return std::nullopt;
  std::unordered_map<std::string, std::vector<std::size_t>> wanted;
  for (std::size_t i = 0; i < words.size(); ++i) wanted[words[i]].push_back(i);
  std::vector<bool> found(words.size(), false);
  for (std::string line; lines.next(line);)
    if (const auto it = wanted.find(line); it != wanted.end())
      for (const std::size_t i : it->second) found[i] = true;
  if (!lines.ok()) return std::nullopt;
  return found;
}

std::vector<std::vector<int>> dictionary_keys(const std::string& dictionary, int length) {
  DictionaryLines lines(dictionary);
  std::vector<std::vector<int>> keys;
  std::vector<int> key;
  for (std::string line; lines.next(line);) {
    if (static_cast<int>(line.size()) != length) continue;
    key.clear();
    for (const char ch : line)
      if (const auto b = static_cast<unsigned char>(ch); is_letter(b)) key.push_back(letter_index(b));
    if (static_cast<int>(key.size()) == length) keys.push_back(key);
  }
  if (!lines.ok()) keys.clear();
  return keys;
}

}  // namespace morvane::solver
