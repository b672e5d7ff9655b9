// Outputs are written whole or not at all: a finished run replaces its targets (keeping
// their permissions, writing through symbolic links); a failed or interrupted one leaves
// every file as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "solver_helpers.h"

namespace morvane::test::solver {
namespace {

std::string test_alphabet() {
  std::mt19937 gen(5);
  return mixed_alphabet(gen);
}

class OutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
    plain = cp("ЭТО ПРОСТОЙ ТЕКСТ, ЧТОБЫ ПРОВЕРИТЬ ЗАПИСЬ ФАЙЛОВ.\r\n");
    write_file("alph.txt", test_alphabet());
    write_file("cipher.txt", encipher_layout(plain, cp("КЛЮЧ"), test_alphabet()));
  }
  std::vector<std::string> given{"--key", "КЛЮЧ", "--alphabet", "alph.txt", "--quiet"};
  std::string plain;
  ScratchDir dir;
};

mode_t mode_of(const std::string& name) {
  struct stat st {};
  ::stat(name.c_str(), &st);
  return st.st_mode & 07777;
}

TEST_F(OutputsTest, ReplacesTargetsKeepingModesAndLinks) {
  write_file("real.txt", "old");
  ::chmod("real.txt", 0640);
  ASSERT_EQ(::symlink("real.txt", "link.txt"), 0);
  write_file("alph-out.txt", "old");
  ::chmod("alph-out.txt", 0600);
  std::vector<std::string> args = given;
  args.insert(args.end(), {"--alphabet-out", "alph-out.txt", "--report", "report.html", "cipher.txt", "-o", "link.txt"});
  const RunResult r = solve(args);
  EXPECT_TRUE(r.status == 0 || r.status == 1) << r.err;
  EXPECT_EQ(read_file("real.txt"), plain);
  EXPECT_TRUE(std::filesystem::is_symlink("link.txt"));
  EXPECT_EQ(mode_of("real.txt"), 0640u);
  EXPECT_EQ(read_file("alph-out.txt"), test_alphabet());
  EXPECT_EQ(mode_of("alph-out.txt"), 0600u);
  // A new file gets the usual mode of the umask (022 here).
  EXPECT_EQ(mode_of("report.html"), 0644u);
  EXPECT_TRUE(read_file("report.html").starts_with("<!DOCTYPE html>"));
  EXPECT_EQ(other_files({"alph.txt", "cipher.txt", "real.txt", "link.txt", "alph-out.txt", "report.html"}),
            std::vector<std::string>{});
}

TEST_F(OutputsTest, ReportToStandardOutput) {
  std::vector<std::string> args = given;
  args.insert(args.end(), {"--report", "-", "cipher.txt", "-o", "plain.txt"});
  const RunResult r = solve(args);
  EXPECT_TRUE(r.status == 0 || r.status == 1) << r.err;
  EXPECT_TRUE(r.out.starts_with("<!DOCTYPE html>"));
  EXPECT_EQ(read_file("plain.txt"), plain);
}

// A failure while writing: standard output or a target that cannot take the bytes.
TEST_F(OutputsTest, WriteErrorsAreReported) {
  write_file("alph-out.txt", "old");
  std::vector<std::string> to_full = given;
  to_full.insert(to_full.end(), {"--alphabet-out", "alph-out.txt", "cipher.txt", "-o", "/dev/full"});
  RunResult r = solve(to_full);
  EXPECT_EQ(r.status, 7);
  EXPECT_NE(r.err.find("cannot write '/dev/full'"), std::string::npos) << r.err;
  EXPECT_EQ(read_file("alph-out.txt"), "old");

  // Standard output on /dev/full, through a shell that sets it up.
  std::string command = "exec \"$0\" --model '" + model_path() + "'";
  for (const std::string& a : given) command += " '" + a + "'";
  command += " cipher.txt > /dev/full";
  r = run_program("/bin/sh", {"-c", command, binary()});
  EXPECT_EQ(r.status, 7);
  EXPECT_NE(r.err.find("cannot write to standard output"), std::string::npos) << r.err;
  EXPECT_EQ(other_files({"alph.txt", "cipher.txt", "alph-out.txt"}), std::vector<std::string>{});
}

// Starts the binary with a long search and stops it by `sig` once its temporary files are
// there; every file must then be as it was.
class InterruptTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
  }
  ScratchDir dir;
};

TEST_P(InterruptTest, LeavesEveryFileAsItWas) {
  const int sig = GetParam();
  write_file("cipher.txt", uniform_letters(3000, 9));
  write_file("plain.txt", "old plain");
  write_file("alph-out.txt", "old alphabet");
  std::vector<std::string> args{binary(),       "--model",          model_path(), "--seed",      "1",
                                "--threads",    "1",                "--alphabet-out", "alph-out.txt", "--report",
                                "report.html",  "cipher.txt",       "-o", "plain.txt"};
  std::vector<char*> argv = c_strings(args);
  std::vector<std::string> env = child_environment({{"MORVANE_DICT_DIR", dict_dir()}});
  std::vector<char*> envp = c_strings(env);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, binary(), &fa, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&fa);

  // The temporary files appear beside their targets before the search starts.
  const std::vector<std::string> known{"cipher.txt", "plain.txt", "alph-out.txt"};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (other_files(known).size() < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(other_files(known).size(), 3u) << "the temporary files never appeared";
  ::kill(pid, sig);
  int wstatus = 0;
  ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(wstatus)) << "ended with status " << WEXITSTATUS(wstatus);
  EXPECT_EQ(WTERMSIG(wstatus), sig);
  EXPECT_EQ(read_file("plain.txt"), "old plain");
  EXPECT_EQ(read_file("alph-out.txt"), "old alphabet");
  EXPECT_EQ(other_files(known), std::vector<std::string>{});
}

// A signal that was ignored when the run started stays ignored: the run goes on (nohup).
TEST_F(InterruptTest, IgnoredSignalsStayIgnored) {
  write_file("cipher.txt", uniform_letters(3000, 9));
  std::vector<std::string> args{binary(), "--model", model_path(), "--seed", "1", "--threads", "1",
                                "-q",     "cipher.txt", "-o", "plain.txt"};
  std::vector<char*> argv = c_strings(args);
  std::vector<std::string> env = child_environment({{"MORVANE_DICT_DIR", dict_dir()}});
  std::vector<char*> envp = c_strings(env);
  // The child inherits the ignored dispositions, as from nohup or a shell's background job.
  struct sigaction ignore {}, old_hup {}, old_int {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGHUP, &ignore, &old_hup);
  ::sigaction(SIGINT, &ignore, &old_int);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, binary(), nullptr, nullptr, argv.data(), envp.data());
  ::sigaction(SIGHUP, &old_hup, nullptr);
  ::sigaction(SIGINT, &old_int, nullptr);
  ASSERT_EQ(spawned, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (other_files({"cipher.txt"}).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ::kill(pid, SIGHUP);
  ::kill(pid, SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  int wstatus = 0;
  EXPECT_EQ(::waitpid(pid, &wstatus, WNOHANG), 0) << "the run ended on an ignored signal";
  ::kill(pid, SIGTERM);
  ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGTERM);
  EXPECT_EQ(other_files({"cipher.txt"}), std::vector<std::string>{});
}

// Every signal whose default ends the process, not only those of the terminal.
INSTANTIATE_TEST_SUITE_P(Signals, InterruptTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGPROF, SIGVTALRM),
                         [](const auto& case_info) { return std::string(sigabbrev_np(case_info.param)); });

// Ctrl-C on the terminal during the search: the best found so far is shown, the run ends
// by the interrupt, and every file is as it was, no temporary file left.
TEST(InterruptKey, ShowsTheBestSoFarAndWritesNothing) {
  if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
  ScratchDir dir;
  write_file("cipher.txt", uniform_letters(3000, 9));
  write_file("plain.txt", "old plain");
  Launch launch{.binary = binary(), .env = {{"MORVANE_DICT_DIR", dict_dir()}, {"LANG", "C.UTF-8"}},
                .unset = {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}, .terminal = true};
  launch.args = {"--model", model_path(), "--seed", "1", "--threads", "2", "cipher.txt", "-o", "plain.txt"};
  Child run(launch);
  ASSERT_TRUE(run.started());
  // The progress line shows that the search is under way; a second more and it has
  // finished some searches.
  ASSERT_TRUE(run.wait_for_text("key length"));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  run.send(std::string(1, static_cast<char>(run.mode().c_cc[VINTR])));
  const RunResult r = run.finish();
  EXPECT_EQ(r.status, 128 + SIGINT) << r.out;
  EXPECT_NE(r.out.find("interrupted; the best so far for 'cipher.txt': key length "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("its plaintext begins: "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("input:"), std::string::npos) << "a summary after the interrupt: " << r.out;
  EXPECT_EQ(read_file("plain.txt"), "old plain");
  EXPECT_EQ(other_files({"cipher.txt", "plain.txt"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace morvane::test::solver
