// Helpers of the morvane-solve tests.
#include "solver_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/letter_code.h"
#include "cipher_by_hand.h"

namespace morvane::test::solver {

const char* binary() { return MORVANE_SOLVE_BINARY; }
std::string model_path() { return MORVANE_SOLVE_TEST_MODEL; }
std::string dict_dir() { return MORVANE_SOLVE_TEST_DICT_DIR; }
std::string corpus_path() { return MORVANE_SOLVE_TEST_CORPUS; }

bool have_model() { return std::filesystem::exists(model_path()); }

RunResult solve(std::vector<std::string> args, std::string_view input, std::map<std::string, std::string> env) {
  const bool names_model = std::any_of(args.begin(), args.end(), [](const std::string& a) {
    return a == "--model" || a == "-m" || a.starts_with("--model=") || a == "--train";
  });
  if (!names_model) args.insert(args.begin(), {"--model", model_path()});
  env.emplace("MORVANE_DICT_DIR", dict_dir());
  return run_program(binary(), args, input, env);
}

std::vector<int> key_of(const std::string& cp866_word) {
  std::vector<int> k;
  for (const char c : cp866_word) k.push_back(static_cast<unsigned char>(c) - 0x80);
  return k;
}

std::string encipher_layout(const std::string& text, const std::string& key, const std::string& alphabet) {
  std::string out;
  std::size_t n = 0;
  for (const char ch : text) {
    const LetterCase l = cp866_letter(static_cast<unsigned char>(ch));
    if (l.index < 0) {
      out.push_back(ch);
      continue;
    }
    const int k = static_cast<unsigned char>(key[n++ % key.size()]) - 0x80;
    const int c = static_cast<unsigned char>(alphabet[static_cast<std::size_t>(cipher_position(l.index, k))]) - 0x80;
    out.push_back(static_cast<char>(cp866_of_letter(c, l.upper)));
  }
  return out;
}

std::string fold_yo(const std::string& cp866_text) {
  std::string s = cp866_text;
  for (char& c : s) {
    if (static_cast<unsigned char>(c) == 0xF0) c = static_cast<char>(0x85);
    if (static_cast<unsigned char>(c) == 0xF1) c = static_cast<char>(0xA5);
  }
  return s;
}

std::string capitals_of(const std::string& text) {
  std::string s;
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F) s.push_back(c);
  return s;
}

std::string prose_slice(std::size_t offset, std::size_t letters) {
  std::ifstream f(corpus_path(), std::ios::binary);
  f.seekg(static_cast<std::streamoff>(offset));
  std::string line;
  std::getline(f, line);  // the rest of a line cut in the middle
  std::string out;
  std::size_t n = 0;
  char c;
  while (n < letters && f.get(c)) {
    out.push_back(c);
    if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F) ++n;
  }
  return out;
}

std::string dictionary_word(int length, std::mt19937& gen) {
  std::ifstream f(dict_dir() + "/" + std::to_string(length) + ".", std::ios::binary);
  std::vector<std::string> words;
  for (std::string w; std::getline(f, w);) {
    if (!w.empty() && w.back() == '\r') w.pop_back();
    if (static_cast<int>(w.size()) == length) words.push_back(w);
  }
  if (words.empty()) return {};
  return words[std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(gen)];
}

double share_right(const std::string& got, const std::string& want) {
  const std::string a = capitals_of(got), b = capitals_of(want);
  if (b.empty() || a.size() != b.size()) return 0;
  std::size_t same = 0;
  for (std::size_t i = 0; i < a.size(); ++i) same += a[i] == b[i];
  return static_cast<double>(same) / static_cast<double>(b.size());
}

std::vector<std::string> other_files(const std::vector<std::string>& known) {
  std::vector<std::string> others;
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    const std::string name = e.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
  }
  std::sort(others.begin(), others.end());
  return others;
}

RunResult encipher_then_break(const std::vector<std::string>& encipher, const std::vector<std::string>& solve_args) {
  std::vector<std::string> enc{"--encipher"};
  enc.insert(enc.end(), encipher.begin(), encipher.end());
  enc.insert(enc.end(), {"plain.txt", "-o", "cipher.txt"});
  const RunResult e = run_program(binary(), enc);
  EXPECT_EQ(e.status, 0) << e.err;
  if (e.status != 0) return {99, false, "", e.err};
  std::vector<std::string> args = solve_args;
  args.insert(args.end(), {"--json", "--no-plain", "cipher.txt", "-o", "back.txt"});
  return solve(args);
}

void expect_refused(const RunResult& r, int status, const std::string& message) {
  EXPECT_EQ(r.status, status) << r.err;
  const std::string first_line = r.err.substr(0, r.err.find('\n'));
  EXPECT_TRUE(first_line.starts_with("morvane-solve: ")) << r.err;
  EXPECT_NE(first_line.find(message), std::string::npos) << r.err;
  if (status == 2) EXPECT_EQ(r.err, first_line + "\nTry 'morvane-solve --help'.\n");
  else EXPECT_EQ(r.err, first_line + "\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace morvane::test::solver
