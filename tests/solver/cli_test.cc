// The command line's own answers (--help, --version), where the model is looked for, the
// progress line, and --train.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "solver_helpers.h"

namespace morvane::test::solver {
namespace {

TEST(CliTest, HelpAndVersionGoToStandardOutput) {
  ScratchDir dir;
  RunResult r = run_program(binary(), {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("Usage: morvane-solve [OPTIONS] CIPHER...\n"));
  EXPECT_NE(r.out.find("Exit status:"), std::string::npos);
  EXPECT_EQ(r.err, "");
  r = run_program(binary(), {"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("morvane-solve (morvane) ")) << r.out;
  // --help wins over what else the line holds, as long as it comes first.
  r = run_program(binary(), {"-h", "--bogus"});
  EXPECT_EQ(r.status, 0);
  r = run_program("/bin/sh", {"-c", "exec \"$0\" --help > /dev/full", binary()});
  EXPECT_EQ(r.status, 7);
  EXPECT_NE(r.err.find("cannot write to standard output"), std::string::npos);
}

std::string sample_alphabet() {
  std::mt19937 gen(8);
  return mixed_alphabet(gen);
}

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
    write_file("alph.txt", sample_alphabet());
    write_file("cipher.txt", encipher_layout(cp("ПРОБНЫЙ ТЕКСТ"), cp("ЛЕС"), sample_alphabet()));
  }
  ScratchDir dir;
};

// Without --model, russian.model is taken from $MORVANE_DICT_DIR.
TEST_F(ModelTest, FoundInTheDictionaryFolder) {
  std::filesystem::create_directory("data");
  std::filesystem::copy_file(model_path(), "data/russian.model");
  const RunResult r = run_program(binary(), {"--key", "ЛЕС", "--alphabet", "alph.txt", "--json", "cipher.txt", "-o", "plain.txt"},
                                  {}, {{"MORVANE_DICT_DIR", dir.path + "/data"}});
  const auto j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << r.err;
  EXPECT_EQ(j["model"]["file"], dir.path + "/data/russian.model");
  EXPECT_EQ(read_file("plain.txt"), cp("ПРОБНЫЙ ТЕКСТ"));
}

// A model trained from the user's texts, in either encoding, serves as --model.
TEST_F(ModelTest, TrainedFromTextsInBothEncodings) {
  std::mt19937 gen(4);
  const std::string text = russian_like(6000, gen);
  write_file("one.txt", text.substr(0, 3000));
  write_file("two.txt", cp866_to_utf8(text.substr(3000)));
  write_file("mine.model", "old");
  RunResult r = run_program(binary(), {"--train", "--model-out", "mine.model", "one.txt", "two.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("a model of 6000 letters"), std::string::npos) << r.err;
  r = run_program(binary(), {"--model", "mine.model", "--key", "ЛЕС", "--alphabet", "alph.txt", "--json", "cipher.txt",
                             "-o", "plain.txt"});
  EXPECT_TRUE(r.status == 0 || r.status == 1) << r.err;
  EXPECT_EQ(read_file("plain.txt"), cp("ПРОБНЫЙ ТЕКСТ"));
  EXPECT_EQ(other_files({"alph.txt", "cipher.txt", "one.txt", "two.txt", "mine.model", "plain.txt"}),
            std::vector<std::string>{});
}

// A key word may come in UTF-8 or code page 866, in either case, with Ё for Е.
TEST_F(ModelTest, KeyWordInAnyForm) {
  write_file("yo.txt", encipher_layout(cp("ПРОБНЫЙ ТЕКСТ"), cp("ЕЛКА"), sample_alphabet()));
  for (const std::string& key : {std::string("ЕЛКА"), std::string("ёлка"), std::string("ЁлКа"), cp("ЕЛКА"), cp("ёлка")}) {
    const RunResult r = solve({"--key", key, "--alphabet", "alph.txt", "--quiet", "yo.txt", "-o", "plain.txt"});
    EXPECT_TRUE(r.status == 0 || r.status == 1) << r.err;
    EXPECT_EQ(read_file("plain.txt"), cp("ПРОБНЫЙ ТЕКСТ")) << cp866_to_utf8(key);
  }
}

// The progress line appears on a pipe only when asked for, rewritten in place.
TEST_F(ModelTest, ProgressLineOnlyWhenAsked) {
  write_file("long.txt", uniform_letters(400, 3));
  // One cipher named: the one search of its one length is the progress line's last state.
  const std::vector<std::string> args{"--cipher", "quagmire2", "--key-length", "2", "--seed", "3",
                                      "long.txt", "-o", "plain.txt"};
  RunResult quiet = solve(args);
  EXPECT_EQ(quiet.err.find('\r'), std::string::npos) << quiet.err;
  std::vector<std::string> with = args;
  with.insert(with.begin(), "--progress");
  RunResult shown = solve(with);
  EXPECT_NE(shown.err.find("\rmorvane-solve: 100% done, "), std::string::npos) << shown.err;
  EXPECT_NE(shown.err.find(" s, key length 2 (search 1 of 1)"), std::string::npos) << shown.err;
  // On a terminal it is there unasked, and gone with --quiet.
  Launch on_terminal;
  on_terminal.binary = binary();
  on_terminal.args = {"--model", model_path()};
  on_terminal.args.insert(on_terminal.args.end(), args.begin(), args.end());
  on_terminal.env = {{"MORVANE_DICT_DIR", dict_dir()}};
  on_terminal.terminal = true;
  const RunResult terminal = run(on_terminal);
  EXPECT_NE(terminal.out.find("\rmorvane-solve: 100% done, "), std::string::npos) << terminal.out;
  EXPECT_NE(terminal.out.find(" s, key length 2 (search 1 of 1)"), std::string::npos) << terminal.out;
  on_terminal.args.insert(on_terminal.args.begin(), "--quiet");
  EXPECT_EQ(run(on_terminal).out, "");
  // Random letters do not look like Russian: their own status, the outputs all the same.
  EXPECT_EQ(quiet.status, 1);
  EXPECT_NE(quiet.err.find("verdict:    no confident solution"), std::string::npos) << quiet.err;
  EXPECT_EQ(read_file("plain.txt").size(), 400u);
}

}  // namespace
}  // namespace morvane::test::solver
