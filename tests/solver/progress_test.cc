// The progress line of morvane-solve as users see it: on a 60-column pseudo-terminal every
// state of the line fits in 59 columns, its share done never falls and reaches 100%, the
// key length stays while its search runs, and the line is blanked before the summary;
// on a pipe with --progress the same states come as plain text, ended by a line feed.
#include <gtest/gtest.h>

#include <regex>

#include "platform/cp866.h"
#include "solver/progress.h"
#include "solver_helpers.h"

namespace morvane::test::solver {
namespace {

std::size_t utf8_characters(const std::string& s) {
  std::size_t n = 0;
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The states of the line: the texts between carriage returns and line feeds, before the
// summary.
std::vector<std::string> states_of(const std::string& progress) {
  std::vector<std::string> out;
  std::string piece;
  for (const char c : progress) {
    if (c == '\r' || c == '\n') {
      if (!piece.empty()) out.push_back(piece);
      piece.clear();
    } else {
      piece.push_back(c);
    }
  }
  if (!piece.empty()) out.push_back(piece);
  return out;
}

TEST(ProgressText, IsCutBetweenCharactersCountingCharactersNotBytes) {
  struct Case {
    std::string text;
    std::size_t columns;
    std::string cut;
  };
  const std::vector<Case> cases = {
      {"длина ключа 5", 5, "длина"},  // two bytes a letter: 5 letters, not 5 bytes
      {"длина ключа 5", 13, "длина ключа 5"},
      {"длина ключа 5", 40, "длина ключа 5"},
      {"ab€cd", 3, "ab€"},  // a character of three bytes kept whole
      {"ab€cd", 2, "ab"},
      {"", 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " to " + std::to_string(c.columns));
    EXPECT_EQ(morvane::solver::first_columns(c.text, c.columns), c.cut);
    EXPECT_EQ(morvane::solver::characters(morvane::solver::first_columns(c.text, c.columns)), utf8_characters(c.cut));
  }
}

TEST(ProgressLine, FitsTheTerminalNeverGoesBackAndIsClearedAtTheEnd) {
  if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
  if (corpus_path().empty() || read_file(corpus_path()).empty()) GTEST_SKIP() << "no fortunes-ru prose built";
  ScratchDir dir;
  std::mt19937 gen(6);
  const std::string word = dictionary_word(6, gen);
  ASSERT_FALSE(word.empty());
  write_file("cipher.txt", encipher_layout(prose_slice(800000, 400), word, mixed_alphabet(gen)));
  const std::vector<std::string> args = {"--model", model_path(), "--seed", "3", "--threads", "1",
                                         "cipher.txt", "-o", "plain.txt"};
  struct Case {
    const char* name;
    bool terminal;
  };
  for (const Case c : {Case{"terminal of 60 columns", true}, Case{"pipe with --progress", false}}) {
    SCOPED_TRACE(c.name);
    Launch launch{.binary = binary(), .env = {{"MORVANE_DICT_DIR", dict_dir()}, {"LANG", "C.UTF-8"}},
                  .unset = {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}, .terminal = c.terminal, .columns = 60};
    launch.args = args;
    if (!c.terminal) launch.args.insert(launch.args.begin(), "--progress");
    const RunResult r = run(launch);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string& all = c.terminal ? r.out : r.err;
    const std::size_t summary = all.find("input:");
    ASSERT_NE(summary, std::string::npos) << all;
    const std::string progress = all.substr(0, summary);
    const std::vector<std::string> states = states_of(progress);
    ASSERT_GE(states.size(), 3u) << progress;
    EXPECT_NE(states.front().find("morvane-solve: "), std::string::npos) << states.front();
    const std::regex done_re("(\\d+)% done, ([0-9.]+) s"), length_re("key length (\\d+) \\(search (\\d+) of");
    int last_done = -1, length = 0, search = 0;
    double last_time = 0;
    std::smatch m;
    for (const std::string& s : states) {
      SCOPED_TRACE(s);
      if (c.terminal) {
        EXPECT_LE(utf8_characters(s), 59u);
      }
      if (std::regex_search(s, m, done_re)) {
        const int done = std::stoi(m[1]);
        EXPECT_GE(done, last_done);
        EXPECT_LE(done, 100);
        last_done = done;
        EXPECT_GE(std::stod(m[2]), last_time);
        last_time = std::stod(m[2]);
      }
      if (std::regex_search(s, m, length_re)) {
        // A search's length stays while it runs.
        if (std::stoi(m[2]) == search) {
          EXPECT_EQ(std::stoi(m[1]), length);
        }
        EXPECT_GE(std::stoi(m[2]), search);
        length = std::stoi(m[1]);
        search = std::stoi(m[2]);
      }
    }
    EXPECT_EQ(last_done, 100) << progress;
    if (c.terminal) {
      // Blanked: the line's last state is blanks, and the summary starts a line.
      EXPECT_EQ(states.back().find_first_not_of(' '), std::string::npos) << progress;
      EXPECT_EQ(progress.back(), '\r');
    } else {
      EXPECT_EQ(progress.back(), '\n');
      EXPECT_NE(states.back().find("100% done"), std::string::npos) << progress;
    }
  }
}

}  // namespace
}  // namespace morvane::test::solver
