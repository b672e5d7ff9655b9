// Texts whose letters say nothing are never solved: the engine names the reason, and
// morvane-solve ends them with status 1 while real prose still gets status 0.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "ngram/verdict.h"
#include "process.h"
#include "prose.h"

namespace morvane::ngram {
namespace {

using test::enciphered_prose;
using test::shipped_model;

// `unit` (letter indices) repeated to `letters` letters.
Letters repeated(const Letters& unit, std::size_t letters) {
  Letters out;
  while (out.size() < letters) out.push_back(unit[out.size() % unit.size()]);
  return out;
}

// Two letters in a drawn order: no cycle, but far too few letters for any language.
Letters two_letters_drawn(std::size_t letters) {
  std::mt19937 gen(8);
  Letters out;
  for (std::size_t i = 0; i < letters; ++i) out.push_back(std::uint8_t(3 + gen() % 2));
  return out;
}

struct DegenerateCase {
  const char* name;
  Letters text;
  Degeneracy reason;
};

const std::vector<DegenerateCase>& degenerate_cases() {
  static const std::vector<DegenerateCase> cases = {
      {"5000 x А", repeated({0}, 5000), Degeneracy::one_letter},
      {"300 x П", repeated({15}, 300), Degeneracy::one_letter},
      {"2500 x АБ", repeated({0, 1}, 5000), Degeneracy::short_cycle},
      {"1000 x АБВГД", repeated({0, 1, 2, 3, 4}, 5000), Degeneracy::short_cycle},
      {"Г and Д drawn", two_letters_drawn(2000), Degeneracy::repeated_letters},
  };
  return cases;
}

TEST(Degenerate, TheEngineSaysWhyATextSaysNothing) {
  for (const DegenerateCase& c : degenerate_cases()) {
    SolveOptions o;
    o.seed = 1;
    o.threads = 2;
    const SolveResult r = solve(shipped_model(), c.text, o);
    ASSERT_EQ(r.status, SolveStatus::ok) << c.name;
    EXPECT_EQ(r.degenerate, c.reason) << c.name;
  }
  const auto e = enciphered_prose(800, 5, 2);
  SolveOptions o;
  o.seed = 1;
  const SolveResult r = solve(shipped_model(), e.cipher, o);
  EXPECT_EQ(r.degenerate, Degeneracy::none);
}

TEST(Degenerate, AScoreFarAboveRussianSaysNothingAndProseScoresDoNot) {
  const Model& m = shipped_model();
  const auto e = enciphered_prose(1000, 4, 6);
  const auto ic = periodic_ic(e.cipher);
  EXPECT_EQ(degeneracy(m, e.cipher, ic, m.score(e.plain)), Degeneracy::none);
  EXPECT_EQ(degeneracy(m, e.cipher, ic, m.typical_russian()), Degeneracy::none);
  EXPECT_EQ(degeneracy(m, e.cipher, ic, m.typical_russian() + 1.5), Degeneracy::above_russian);
  // Shorter texts are lifted more by the search, so the margin grows.
  const Letters short_text(e.cipher.begin(), e.cipher.begin() + 100);
  EXPECT_EQ(degeneracy(m, short_text, periodic_ic(short_text), m.typical_russian() + 1.5), Degeneracy::none);
}

// Letter indices as code page 866 capitals.
std::string cp866(const Letters& text) {
  std::string out;
  for (const std::uint8_t l : text) out.push_back(char(0x80 + l));
  return out;
}

int solve_status(const std::string& name, const Letters& text) {
  const std::string path = ::testing::TempDir() + "degenerate-" + name + ".txt";
  std::ofstream(path, std::ios::binary) << cp866(text);
  const morvane::test::RunResult r =
      morvane::test::run_program(MORVANE_SOLVE_BINARY, {"--model", MORVANE_MODEL_FILE, "--seed", "1", "--quiet", "--json", path},
                        {}, {{"MORVANE_DICT_DIR", ::testing::TempDir() + "no-dictionaries"}});
  std::remove(path.c_str());
  EXPECT_FALSE(r.timed_out) << name;
  EXPECT_NE(r.out.find("\"no confident solution\""), std::string::npos) << name << ": " << r.out.substr(0, 200);
  return r.status;
}

TEST(Degenerate, TheBinaryEndsATextThatSaysNothingWithStatusOne) {
  int n = 0;
  for (const DegenerateCase& c : degenerate_cases()) EXPECT_EQ(solve_status(std::to_string(n++), c.text), 1) << c.name;
}

TEST(Degenerate, TheBinaryStillSolvesProse) {
  const auto e = enciphered_prose(800, 5, 2);
  const std::string path = ::testing::TempDir() + "degenerate-prose.txt";
  std::ofstream(path, std::ios::binary) << cp866(e.cipher);
  const morvane::test::RunResult r =
      morvane::test::run_program(MORVANE_SOLVE_BINARY, {"--model", MORVANE_MODEL_FILE, "--seed", "1", "--quiet", "--json", path},
                        {}, {{"MORVANE_DICT_DIR", ::testing::TempDir() + "no-dictionaries"}});
  std::remove(path.c_str());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"looks like Russian\""), std::string::npos);
}

}  // namespace
}  // namespace morvane::ngram
