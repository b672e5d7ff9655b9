// morvane-solve keeps every file safe, run through a shell as users run it: a failed run
// replaces nothing, standard output is checked against the inputs like any output, names
// of descriptors are written where they stand, closed standard descriptors take no file
// of the run, and the model and dictionaries are refused when they are no plain files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "solver_helpers.h"

namespace morvane::test::solver {
namespace {

namespace fs = std::filesystem;

std::string test_alphabet() {
  std::mt19937 gen(5);
  return mixed_alphabet(gen);
}

// A scratch folder with a ciphertext (c.txt), its alphabet (alph.txt), a copy of the
// model (m.model) and an earlier plaintext (p.txt); runs go through bash with $S for
// the binary and $KA for a key and an alphabet given, which search nothing.
class FileSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_model()) GTEST_SKIP() << "no model at " << model_path();
    plain = cp("ЭТО ПРОСТОЙ ТЕКСТ, ЧТОБЫ ПРОВЕРИТЬ ЗАПИСЬ ФАЙЛОВ.\r\n");
    write_file("alph.txt", test_alphabet());
    write_file("c.txt", encipher_layout(plain, cp("КЛЮЧ"), test_alphabet()));
    fs::copy_file(model_path(), "m.model");
    write_file("p.txt", "OLD\n");
  }

  RunResult shell(const std::string& script, std::map<std::string, std::string> env = {}) {
    env.emplace("S", binary());
    env.emplace("KA", "-q -m m.model -k " + cp("КЛЮЧ") + " -a alph.txt");
    env.emplace("MORVANE_DICT_DIR", dict_dir());
    return run_program("/bin/bash", {"-c", script}, {}, env);
  }

  const std::vector<std::string> known{"alph.txt", "c.txt", "m.model", "p.txt"};
  std::string plain;
  ScratchDir dir;
};

// A run that fails at any output, standard output included, replaces no file.
TEST_F(FileSafety, AFailedRunReplacesNothing) {
  struct Case {
    const char* script;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"$S $KA --alphabet-out /dev/full c.txt -o p.txt", 7, "cannot write '/dev/full': No space left on device\n"},
      {"$S $KA --report /dev/full --alphabet-out a.txt c.txt -o p.txt", 7, "cannot write '/dev/full'"},
      {"$S $KA --json --alphabet-out a.txt c.txt -o p.txt > /dev/full", 7, "cannot write to standard output"},
      {"$S $KA --report - --alphabet-out a.txt c.txt -o p.txt > /dev/full", 7, "cannot write to standard output"},
      {"$S $KA --report '' c.txt -o p.txt", 2, "--report is an empty file name\n"},
      {"$S $KA --alphabet-out '' c.txt -o p.txt", 2, "--alphabet-out is an empty file name\n"},
      {"$S $KA c.txt -o ''", 2, "--output is an empty file name\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const RunResult r = shell(c.script);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(read_file("p.txt"), "OLD\n");
    EXPECT_EQ(other_files(known), std::vector<std::string>{});
  }
}

// Standard output that is a regular file is compared with every input, as the outputs
// named on the command line are.
TEST_F(FileSafety, StandardOutputThatIsAnInputIsRefused) {
  const std::string cipher = read_file("c.txt");
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"$S $KA c.txt >> c.txt", "standard output is the ciphertext file 'c.txt'; nothing written\n"},
      {"$S $KA c.txt 1<> c.txt", "standard output is the ciphertext file 'c.txt'; nothing written\n"},
      {"$S $KA --json c.txt -o p.txt >> c.txt", "standard output is the ciphertext file 'c.txt'; nothing written\n"},
      {"$S $KA c.txt >> m.model", "standard output is the --model file 'm.model'; nothing written\n"},
      {"$S $KA --report - c.txt -o p.txt >> alph.txt", "standard output is the --alphabet file 'alph.txt'; nothing written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const RunResult r = shell(c.script);
    EXPECT_EQ(r.status, 6) << r.err;
    EXPECT_EQ(r.err, std::string("morvane-solve: ") + c.message);
    EXPECT_EQ(read_file("c.txt"), cipher);
    EXPECT_EQ(read_file("p.txt"), "OLD\n");
  }
  // A regular file that is no input takes standard output as before.
  const RunResult ok = shell("$S $KA c.txt > out.txt");
  EXPECT_TRUE(ok.status == 0 || ok.status == 1) << ok.err;
  EXPECT_EQ(read_file("out.txt"), plain);
}

// The names of descriptors already open are written through the descriptor, never
// replaced: a pipe gets the bytes, a file opened to append is appended to, and a file
// deleted while open on a descriptor gets them too.
TEST_F(FileSafety, DescriptorNamesAreWrittenWhereTheyStand) {
  const RunResult piped = shell("$S $KA c.txt -o /dev/stdout | wc -c");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(std::stoul(piped.out), plain.size());

  write_file("log.txt", "LOG\n");
  const RunResult appended = shell("$S $KA c.txt -o /dev/stdout >> log.txt && $S $KA c.txt -o /proc/self/fd/1 >> log.txt");
  EXPECT_TRUE(appended.status == 0 || appended.status == 1) << appended.err;
  EXPECT_EQ(read_file("log.txt"), "LOG\n" + plain + plain);
  EXPECT_TRUE(fs::is_regular_file("log.txt"));

  const RunResult deleted =
      shell("exec 3> gone.txt 4< gone.txt; rm gone.txt; $S $KA c.txt -o /proc/self/fd/3 && cat <&4");
  EXPECT_TRUE(deleted.status == 0 || deleted.status == 1) << deleted.err;
  EXPECT_EQ(deleted.out, plain);
  EXPECT_EQ(other_files(known), (std::vector<std::string>{"log.txt"}));
}

// "-" is standard output for every output that can take it; two on it are refused.
TEST_F(FileSafety, DashIsStandardOutput) {
  const RunResult alphabet = shell("$S $KA --alphabet-out - c.txt -o p.txt");
  EXPECT_TRUE(alphabet.status == 0 || alphabet.status == 1) << alphabet.err;
  EXPECT_EQ(alphabet.out, test_alphabet());
  EXPECT_EQ(read_file("p.txt"), plain);
  EXPECT_EQ(other_files(known), std::vector<std::string>{});

  for (const char* both : {"$S $KA --alphabet-out - c.txt", "$S $KA --alphabet-out - c.txt -o -",
                           "$S $KA --alphabet-out - --json c.txt -o p.txt", "$S $KA --alphabet-out - --report - c.txt -o p.txt"}) {
    SCOPED_TRACE(both);
    const RunResult r = shell(both);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("both want standard output"), std::string::npos) << r.err;
  }
}

// Closed standard descriptors are opened on /dev/null: no file of the run takes their
// numbers, so the plaintext never lands in another output, nor progress lines in it.
TEST_F(FileSafety, ClosedStandardDescriptorsTakeNoFileOfTheRun) {
  const RunResult closed_out = shell("$S $KA --alphabet-out al.txt c.txt <&- >&-");
  EXPECT_TRUE(closed_out.status == 0 || closed_out.status == 1) << closed_out.err;
  EXPECT_EQ(read_file("al.txt"), test_alphabet());

  const RunResult closed_err = shell("$S -m m.model --progress -l 1-2 -s 1 c.txt -o p.txt 2>&-");
  EXPECT_TRUE(closed_err.status == 0 || closed_err.status == 1);
  EXPECT_EQ(read_file("p.txt").find("morvane-solve"), std::string::npos);
  EXPECT_EQ(read_file("p.txt").size(), plain.size());
}

// A plaintext file that may not be written is refused as the shell's > refuses it: by
// access(2), so that root, whom the shell lets write it, writes it too.
TEST_F(FileSafety, AReadOnlyPlainFollowsAccess) {
  ::chmod("p.txt", 0444);
  const bool writable = ::access("p.txt", W_OK) == 0;
  const RunResult r = shell("$S $KA c.txt -o p.txt");
  if (writable) {
    EXPECT_TRUE(r.status == 0 || r.status == 1) << r.err;
    EXPECT_EQ(read_file("p.txt"), plain);
  } else {
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.err, "morvane-solve: cannot create 'p.txt': Permission denied\n");
    EXPECT_EQ(read_file("p.txt"), "OLD\n");
  }
  struct stat st {};
  ::stat("p.txt", &st);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(other_files(known), std::vector<std::string>{});

  // As root, the same run by a user who may not write the file (when setpriv can drop the
  // privileges): refused as that user's shell would refuse it.
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) return;
  ::chmod(".", 0777);
  write_file("p.txt", "OLD\n");
  ::chmod("p.txt", 0444);
  const RunResult as_nobody = shell("setpriv --reuid=65534 --regid=65534 --clear-groups $S $KA c.txt -o p.txt");
  EXPECT_EQ(as_nobody.status, 7) << as_nobody.err;
  EXPECT_EQ(as_nobody.err, "morvane-solve: cannot create 'p.txt': Permission denied\n");
  EXPECT_EQ(read_file("p.txt"), "OLD\n");
  EXPECT_EQ(other_files(known), std::vector<std::string>{});
}

// A model that is a pipe is refused at once, not waited on.
TEST_F(FileSafety, AModelThatIsNoRegularFileIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo("pipe.model", 0600), 0);
  const RunResult r = shell("$S -q -m pipe.model c.txt -o p.txt");
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.err, "morvane-solve: cannot read the model 'pipe.model': not a regular file\n");
  EXPECT_EQ(read_file("p.txt"), "OLD\n");
}

// A dictionary far larger than any list of words is refused before it is read.
TEST_F(FileSafety, AnOversizedDictionaryIsRefused) {
  fs::create_directory("dict");
  {
    std::ofstream big("dict/5.");
  }
  fs::resize_file("dict/5.", (64ull << 20) + 1);  // sparse: no disk is spent
  const RunResult r = shell("$S $KA c.txt -o p.txt", {{"MORVANE_DICT_DIR", "dict"}});
  EXPECT_EQ(r.status, 7);
  EXPECT_EQ(r.err, "morvane-solve: the dictionary 'dict/5.' holds 67108865 bytes; a dictionary is a list of words "
                   "of at most 64 MB; nothing written\n");
  EXPECT_EQ(read_file("p.txt"), "OLD\n");
}

// The size limit of ulimit -f ends the run by SIGXFSZ, with its temporary file removed.
TEST_F(FileSafety, TheFileSizeLimitEndsTheRunCleanly) {
  write_file("big.txt", std::string(200000, static_cast<char>(0x80)));
  const RunResult r = shell("ulimit -f 8; $S $KA big.txt -o p.txt; echo $?");
  EXPECT_EQ(r.out, std::to_string(128 + SIGXFSZ) + "\n");
  EXPECT_EQ(read_file("p.txt"), "OLD\n");
  EXPECT_EQ(other_files(known), (std::vector<std::string>{"big.txt"}));
}

// Out of memory or threads: a run under a small ulimit -v, one with far more threads than
// it allows, ends with a status of its own (or succeeds with fewer threads) and leaves no
// temporary file. (AddressSanitizer cannot run under a limit of virtual memory.)
TEST_F(FileSafety, OutOfMemoryOrThreadsLeavesNoTemporaryFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "no limit of virtual memory under AddressSanitizer";
#endif
  write_file("long.txt", uniform_letters(400, 3));
  for (const char* script : {"ulimit -v 200000; $S -q -m m.model -j 1024 -l 1-2 -s 1 long.txt -o p.txt",
                             "ulimit -v 12000; $S -q -m m.model -l 1-2 -s 1 long.txt -o p.txt"}) {
    SCOPED_TRACE(script);
    write_file("p.txt", "OLD\n");
    const RunResult r = shell(script);
    EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 7) << r.status << r.err;
    if (r.status == 7) {
      EXPECT_TRUE(r.err == "morvane-solve: out of memory; nothing written\n" ||
                  r.err.starts_with("morvane-solve: out of system resources"))
          << r.err;
      EXPECT_EQ(read_file("p.txt"), "OLD\n");
    }
    EXPECT_EQ(other_files(known), (std::vector<std::string>{"long.txt"}));
  }
}

}  // namespace
}  // namespace morvane::test::solver
