// What the solver's benchmarks share: files read whole, code page 866 capitals as the
// engine's letter indices, the dictionaries' words of one length, and the share of
// letters two decipherments have alike.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ngram/solver.h"

namespace morvane::bench {

// The whole file; a file that cannot be read ends the benchmark `program`.
inline std::string slurp(const std::string& path, const char* program) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", program, path.c_str());
    std::exit(1);
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The capitals А..Я of code page 866 in `bytes` as letter indices; other bytes dropped.
inline ngram::Letters letters_of(const std::string& bytes) {
  ngram::Letters out;
  for (unsigned char b : bytes)
    if (b >= 0x80 && b <= 0x9F) out.push_back(std::uint8_t(b - 0x80));
  return out;
}

// The word breaks of letters_of(bytes): one a letter, true where other bytes stand
// between it and the letter before (false for the first).
inline std::vector<bool> breaks_of(const std::string& bytes) {
  std::vector<bool> out;
  bool gap = false;
  for (unsigned char b : bytes) {
    if (b < 0x80 || b > 0x9F) {
      gap = !out.empty();
      continue;
    }
    out.push_back(gap);
    gap = false;
  }
  return out;
}

// The integer in the environment variable `name`, or `fallback` when it is not set.
inline int env_or(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : fallback;
}

// The words of the dictionary `dicts`/`len`. that are `len` capitals, as they stand.
inline std::vector<std::string> words_of(const std::string& dicts, int len, const char* program) {
  std::vector<std::string> out;
  std::stringstream in(slurp(dicts + "/" + std::to_string(len) + ".", program));
  for (std::string w; std::getline(in, w);) {
    while (!w.empty() && (w.back() == '\r' || w.back() == ' ')) w.pop_back();
    if (int(w.size()) == len && letters_of(w).size() == w.size()) out.push_back(w);
  }
  return out;
}

// The items of a comma-separated list, and the same as numbers.
inline std::vector<std::string> items_of(const char* s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string item; std::getline(in, item, ',');) out.push_back(item);
  return out;
}
inline std::vector<int> numbers_of(const char* s) {
  std::vector<int> out;
  for (const std::string& i : items_of(s)) out.push_back(std::atoi(i.c_str()));
  return out;
}

// The words of every dictionary `dicts`/1. .. 16., by length (words[n]: those of n letters).
inline std::vector<std::vector<std::string>> all_words_of(const std::string& dicts, const char* program) {
  std::vector<std::vector<std::string>> words(17);
  for (int len = 1; len <= 16; ++len) words[std::size_t(len)] = words_of(dicts, len, program);
  return words;
}

// The model at `path`; one that cannot be loaded ends the benchmark `program`.
inline ngram::Model model_at(const std::string& path, const char* program) {
  ngram::Model model;
  if (const auto r = ngram::load_model(path, model); r.status != ngram::ModelStatus::ok) {
    std::fprintf(stderr, "%s: %s: %s\n", program, path.c_str(), r.message.c_str());
    std::exit(1);
  }
  return model;
}

// The share (0..1) of the letters of `a` that `b` has alike at the same place.
inline double right_share(const ngram::Letters& a, const ngram::Letters& b) {
  std::size_t same = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) same += a[i] == b[i];
  return a.empty() ? 0 : double(same) / double(a.size());
}

}  // namespace morvane::bench
