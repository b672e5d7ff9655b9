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

// The share (0..1) of the letters of `a` that `b` has alike at the same place.
inline double right_share(const ngram::Letters& a, const ngram::Letters& b) {
  std::size_t same = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) same += a[i] == b[i];
  return a.empty() ? 0 : double(same) / double(a.size());
}

}  // namespace morvane::bench
