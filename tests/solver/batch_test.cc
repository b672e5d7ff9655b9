// Several ciphertexts in one run: every operand solved and none written over, the
// plaintexts under headers or one file each in a folder, JSON Lines and CSV on standard
// output, the batch's status the worst of its inputs, and the closing table aligned.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

#include "solver/batch.h"
#include "solver_helpers.h"

namespace morvane::test::solver {
namespace {

namespace fs = std::filesystem;

std::string test_alphabet() {
  std::mt19937 gen(11);
  return mixed_alphabet(gen);
}

// The lines of a text, each without its line end.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The records of an RFC 4180 text: quoted fields may hold commas, quotes and line ends.
std::vector<std::vector<std::string>> parse_csv(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false, was_quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
      else if (c == '"') quoted = false;
      else field += c;
    } else if (c == '"') {
      quoted = was_quoted = true;
    } else if (c == ',') {
      rows.back().push_back(field), field.clear(), was_quoted = false;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.back().push_back(field), field.clear(), was_quoted = false;
      rows.emplace_back();
      ++i;
    } else {
      EXPECT_NE(c, '\n') << "a bare line end outside quotes";
      field += c;
    }
  }
  EXPECT_TRUE(field.empty() && rows.back().empty()) << "the last record lacks its CR LF";
  (void)was_quoted;
  rows.pop_back();
  return rows;
}

// Five short texts with their layouts, enciphered under one key and alphabet; runs give
// both, so that nothing is searched and each input takes moments.
class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
    write_file("alph.txt", test_alphabet());
    const char* texts[] = {"ПЕРВЫЙ ТЕКСТ О МОРЕ.\r\n", "Второй текст, о лесе и реке.\n", "ТРЕТИЙ: О ГОРАХ!",
                           "четвёртый текст\nв две строки\n", "ПЯТЫЙ И ПОСЛЕДНИЙ ТЕКСТ."};
    for (int i = 0; i < 5; ++i) {
      names.push_back("c" + std::to_string(i + 1) + ".txt");
      plains.push_back(fold_yo(cp(texts[i])));
      ciphers.push_back(encipher_layout(cp(texts[i]), cp("КЛЮЧ"), test_alphabet()));
      write_file(names.back(), ciphers.back());
    }
  }

  RunResult run(std::vector<std::string> args) {
    std::vector<std::string> all = given;
    all.insert(all.end(), args.begin(), args.end());
    return solve(all);
  }

  // The inputs are as they were.
  void expect_inputs_kept() {
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(read_file(names[i]), ciphers[i]) << names[i];
  }

  std::vector<std::string> given{"--key", "КЛЮЧ", "--alphabet", "alph.txt"};
  std::vector<std::string> names, plains, ciphers;
  ScratchDir dir;
};

// `morvane-solve *.txt` with two ciphertexts there: both solved, neither written over, the
// plaintexts one after another under head(1)'s headers.
TEST_F(BatchTest, GlobOfTwoSolvesBothAndChangesNeither) {
  const RunResult r = run({"-q", "c1.txt", "c2.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "==> c1.txt <==\n" + plains[0] + "\n==> c2.txt <==\n" + plains[1]);
  expect_inputs_kept();
  EXPECT_EQ(other_files({"alph.txt", "c1.txt", "c2.txt", "c3.txt", "c4.txt", "c5.txt"}), std::vector<std::string>{});
}

// The older form `CIPHER PLAIN`, PLAIN not there: a pointer to -o, nothing written.
TEST_F(BatchTest, OldTwoOperandFormPointsAtOutputOption) {
  const RunResult r = run({"c1.txt", "plain.txt"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("give -o plain.txt"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Try 'morvane-solve --help'."), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(file_exists("plain.txt"));
  expect_inputs_kept();

  // `CIPHER -` with standard input a terminal: the older way to name standard output, not a
  // ciphertext to wait for.
  Launch on_terminal;
  on_terminal.binary = binary();
  on_terminal.args = {"--model", model_path(), "c1.txt", "-"};
  on_terminal.env = {{"MORVANE_DICT_DIR", dict_dir()}};
  on_terminal.terminal = true;
  on_terminal.limit = std::chrono::seconds(20);
  const RunResult t = morvane::test::run(on_terminal);
  EXPECT_FALSE(t.timed_out);
  EXPECT_EQ(t.status, 2);
  EXPECT_NE(t.out.find("'-' is standard input, a terminal here"), std::string::npos) << t.out;
}

TEST_F(BatchTest, FiveIntoFolderWithJsonLines) {
  fs::create_directory("out");
  const RunResult r = run({"--json", "-o", "out/", "c1.txt", "c2.txt", "c3.txt", "c4.txt", "c5.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 5u) << r.out;
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(names[i]);
    const auto j = nlohmann::json::parse(lines[i], nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << lines[i];
    EXPECT_EQ(j["input"]["name"], names[i]);
    EXPECT_EQ(j["status"], 0);
    EXPECT_EQ(j["plain"], cp866_to_utf8(plains[i]));
    EXPECT_EQ(j["output"]["plain"], "out/" + names[i]);
    EXPECT_EQ(read_file("out/" + names[i]), plains[i]);
    // The bound of the unsure letters in the unit of "confidence", and the older key kept.
    EXPECT_DOUBLE_EQ(j["unsure_below"].get<double>() * j["input"]["letters_used"].get<double>(),
                     j["unsure_below_nats"].get<double>());
  }
  expect_inputs_kept();
  // One line a ciphertext on the error stream, then the table of all five.
  EXPECT_NE(r.err.find("c3.txt: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\ninput "), std::string::npos) << r.err;

  const RunResult bare = run({"--json", "--no-plain", "-q", "c1.txt", "c2.txt"});
  EXPECT_EQ(bare.status, 0) << bare.err;
  for (const std::string& line : lines_of(bare.out)) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    EXPECT_FALSE(j.contains("plain"));
    EXPECT_TRUE(j["output"]["plain"].is_null());
  }
  EXPECT_EQ(lines_of(bare.out).size(), 2u);
}

// An output folder that is not there stops the run before anything is read.
TEST_F(BatchTest, MissingOutputFolderStopsAtOnce) {
  write_file("file", "x");
  for (const char* out : {"nowhere/", "file/"}) {
    SCOPED_TRACE(out);
    const RunResult r = run({"--json", "-o", out, "c1.txt", "c2.txt"});
    EXPECT_EQ(r.status, 7) << r.err;
    EXPECT_NE(r.err.find("is no folder that exists"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(fs::exists("nowhere"));
}

// A file already in the folder is kept, and reported with its own status, unless --force.
TEST_F(BatchTest, ExistingFileInFolderNeedsForce) {
  fs::create_directory("out");
  write_file("out/c2.txt", "old");
  RunResult r = run({"-q", "-o", "out", "c1.txt", "c2.txt", "c3.txt"});
  EXPECT_EQ(r.status, 8) << r.err;
  EXPECT_NE(r.err.find("'out/c2.txt' exists already"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
  EXPECT_EQ(read_file("out/c2.txt"), "old");
  EXPECT_EQ(read_file("out/c1.txt"), plains[0]);
  EXPECT_EQ(read_file("out/c3.txt"), plains[2]);

  r = run({"-q", "--force", "--output-dir", "out", "c1.txt", "c2.txt", "c3.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(read_file("out/" + names[static_cast<std::size_t>(i)]), plains[static_cast<std::size_t>(i)]);
  EXPECT_EQ(r.out, "");
}

// No plaintext goes over an input of the batch, --force or not: neither its own ciphertext
// nor one still to be read; nor do two inputs share one name in the folder.
TEST_F(BatchTest, FolderOutputsNeverReplaceInputs) {
  fs::create_directory("in");
  fs::create_directory("x");
  write_file("in/c.txt", ciphers[0]);
  write_file("x/c.txt", ciphers[1]);
  write_file("x/d.txt", ciphers[2]);
  RunResult r = run({"-q", "--force", "-o", "in/", "x/d.txt", "in/c.txt"});
  EXPECT_EQ(r.status, 6) << r.err;
  EXPECT_EQ(read_file("in/d.txt"), plains[2]);
  EXPECT_EQ(read_file("in/c.txt"), ciphers[0]);

  r = run({"-q", "--force", "-o", "in/", "x/c.txt", "in/c.txt"});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("would both be written as 'in/c.txt'"), std::string::npos) << r.err;
  EXPECT_EQ(read_file("in/c.txt"), ciphers[0]);
  EXPECT_EQ(read_file("x/c.txt"), ciphers[1]);

  // Standard output appended to the second input: refused at the first, nothing written.
  std::string command = "exec \"$0\" --model '" + model_path() + "'";
  for (const std::string& g : given) command += " '" + g + "'";
  for (const char* table : {" --json", " --csv"}) {
    r = run_program("/bin/sh", {"-c", command + table + " c1.txt c2.txt >> c2.txt", binary()});
    EXPECT_EQ(r.status, 6) << table << r.err;
    EXPECT_NE(r.err.find("standard output is the ciphertext file 'c2.txt'"), std::string::npos) << r.err;
    expect_inputs_kept();
  }
}

// A failing input in the middle of a batch is reported on its line and in the JSON; the
// rest go on, and the batch ends with the highest status of its inputs.
TEST_F(BatchTest, FailuresInTheMiddleAndTheWorstStatus) {
  write_file("empty.txt", "...\n");
  struct Case {
    std::vector<std::string> inputs;
    int status;
  };
  const Case cases[] = {
      {{"c1.txt", "absent.txt", "empty.txt", "c2.txt"}, 7},
      {{"c1.txt", "empty.txt", "c2.txt"}, 3},
      {{"empty.txt", "c1.txt"}, 3},
      {{"c1.txt", "c2.txt", "c3.txt"}, 0},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.inputs) line += a + " ";
    SCOPED_TRACE(line);
    std::vector<std::string> args{"--json"};
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    const RunResult r = run(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), c.inputs.size()) << r.out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto j = nlohmann::json::parse(lines[i], nullptr, false);
      ASSERT_FALSE(j.is_discarded()) << lines[i];
      EXPECT_EQ(j["input"]["name"], c.inputs[i]);
      const std::string& in = c.inputs[i];
      if (in == "absent.txt") {
        EXPECT_EQ(j["status"], 7);
        EXPECT_EQ(j["error"], "cannot open 'absent.txt': No such file or directory");
      } else if (in == "empty.txt") {
        EXPECT_EQ(j["status"], 3);
        EXPECT_NE(j["error"].get<std::string>().find("holds no letters"), std::string::npos);
      } else {
        EXPECT_EQ(j["status"], 0);
        EXPECT_EQ(j["plain"], cp866_to_utf8(plains[static_cast<std::size_t>(in[1] - '1')]));
      }
    }
    // The closing table has a row for every input, failed ones too.
    for (const std::string& in : c.inputs) EXPECT_NE(r.err.find("\n" + in + " "), std::string::npos) << r.err;
  }
}

// The CSV: a header row, then a row an input (a failed one with its message), quoted
// where a field needs it.
TEST_F(BatchTest, CsvRowsParse) {
  fs::create_directory("out");
  const std::string odd = "a \"b\", c.txt";
  write_file(odd, ciphers[3]);
  const RunResult r = run({"--csv", "-q", "-o", "out/", "c1.txt", odd, "absent.txt"});
  EXPECT_EQ(r.status, 7) << r.err;
  const auto rows = parse_csv(r.out);
  ASSERT_EQ(rows.size(), 4u) << r.out;
  EXPECT_EQ(rows[0], (std::vector<std::string>{"name", "status", "verdict", "letters", "key_length", "key", "alphabet",
                                                "score", "seconds", "output", "message"}));
  for (const auto& row : rows) ASSERT_EQ(row.size(), rows[0].size()) << r.out;
  EXPECT_EQ(rows[1][0], "c1.txt");
  EXPECT_EQ(rows[1][1], "0");
  EXPECT_EQ(rows[1][4], "4");
  EXPECT_EQ(rows[1][5], "КЛЮЧ");
  EXPECT_EQ(rows[1][6], cp866_to_utf8(test_alphabet()));
  EXPECT_EQ(rows[1][9], "out/c1.txt");
  EXPECT_EQ(rows[2][0], odd);
  EXPECT_EQ(rows[2][9], "out/" + odd);
  EXPECT_EQ(read_file("out/" + odd), plains[3]);
  EXPECT_EQ(rows[3][0], "absent.txt");
  EXPECT_EQ(rows[3][1], "7");
  EXPECT_EQ(rows[3][10], "cannot open 'absent.txt': No such file or directory");
}

// A search in a batch finds for each input what a run of it alone finds with that seed.
TEST_F(BatchTest, EachInputAsItsOwnRun) {
  if (corpus_path().empty() || read_file(corpus_path()).empty()) GTEST_SKIP() << "no fortunes-ru prose built";
  std::mt19937 gen(3);
  const std::string alphabet = mixed_alphabet(gen);
  write_file("p1.txt", encipher_layout(prose_slice(20000, 400), cp("ВОЛК"), alphabet));
  write_file("p2.txt", encipher_layout(prose_slice(90000, 400), cp("ЛИСА"), alphabet));
  const std::vector<std::string> search{"--seed", "5", "-l", "4", "-j", "2", "--json", "--no-plain"};
  std::vector<std::string> both = search;
  both.insert(both.end(), {"p1.txt", "p2.txt"});
  const RunResult batch = solve(both);
  const std::vector<std::string> lines = lines_of(batch.out);
  ASSERT_EQ(lines.size(), 2u) << batch.err;
  for (std::size_t i = 0; i < 2; ++i) {
    std::vector<std::string> one = search;
    one.push_back(i == 0 ? "p1.txt" : "p2.txt");
    const RunResult alone = solve(one);
    const auto a = nlohmann::json::parse(alone.out, nullptr, false);
    const auto b = nlohmann::json::parse(lines[i], nullptr, false);
    ASSERT_FALSE(a.is_discarded() || b.is_discarded()) << alone.err;
    for (const char* key : {"key", "alphabet", "score", "status", "course"}) EXPECT_EQ(a[key], b[key]) << key;
  }
}

}  // namespace
}  // namespace morvane::test::solver

namespace morvane::solver {
namespace {

// Every column starts at one place on every line, counted in characters, with Cyrillic
// names and keys of different lengths.
TEST(BatchTableTest, ColumnsAlignInCharacters) {
  SolveOutcome a{.name = "ёж.txt", .status = Status::solved, .finished = true, .letters = 975, .key_len = 8,
                 .key = "ГОРИЗОНТ", .confident = true, .score = -2.392, .seconds = 1.5};
  SolveOutcome b{.name = "a-long-name.txt", .status = Status::not_confident, .finished = true, .letters = 12000,
                 .key_len = 2, .key = "ЯЯ", .score = -3.1, .seconds = 12.25};
  SolveOutcome c{.name = "x", .status = Status::io_error, .message = "cannot open 'x'"};
  const std::string table = outcome_table({a, b, c});
  std::vector<std::string> lines;
  std::istringstream in(table);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u) << table;
  // The column of the time ends where every line's "  " before the verdict starts.
  const std::vector<std::string> times{"time, s", "1.50", "12.25", "0.00"};
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t at = lines[i].find(times[i]);
    ASSERT_NE(at, std::string::npos) << lines[i];
    ends.push_back(display_width(lines[i].substr(0, at + times[i].size())));
  }
  for (const std::size_t e : ends) EXPECT_EQ(e, ends[0]) << table;
  EXPECT_NE(lines[3].find("failed: cannot open 'x'"), std::string::npos);
  EXPECT_EQ(display_width("ГОРИЗОНТ"), 8u);
}

TEST(BatchTableTest, CsvFieldsQuotedOnlyWhereNeeded) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},         {"", ""},
      {"a,b", "\"a,b\""},         {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""}, {"cr\r", "\"cr\r\""},
      {"КЛЮЧ", "КЛЮЧ"},
  };
  for (const auto& [value, want] : cases) EXPECT_EQ(csv_field(value), want) << value;
}

}  // namespace
}  // namespace morvane::solver
