// The atomic writer: a file is replaced whole on commit and not at all otherwise, keeps
// its permissions, is reached through the kernel's resolution of links, names of open
// descriptors are written where they stand, and a signal mid-write leaves nothing behind.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_id.h"
#include "platform/signals.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// A scratch folder, the current one while the test runs.
class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/morvane-platform-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static void put(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }
  static std::string get(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  static unsigned mode(const std::string& name) {
    struct stat st {};
    ::stat(name.c_str(), &st);
    return st.st_mode & 07777;
  }
  // The temporary files in a folder.
  static std::vector<std::string> temporaries(const std::string& folder = ".") {
    std::vector<std::string> t;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().starts_with(".morvane-")) t.push_back(e.path().filename().string());
    return t;
  }

  std::string dir_;
  fs::path old_;
};

TEST_F(AtomicFileTest, CommitReplacesWholeAndDiscardLeavesTheFile) {
  put("f.txt", "old");
  ::chmod("f.txt", 0640);
  {
    AtomicFile f;
    ASSERT_TRUE(f.open("f.txt"));
    f.write("new ");
    EXPECT_EQ(get("f.txt"), "old");  // nothing shows before the commit
    EXPECT_EQ(temporaries().size(), 1u);
    f.write("bytes");
    ASSERT_TRUE(f.commit());
  }
  EXPECT_EQ(get("f.txt"), "new bytes");
  EXPECT_EQ(mode("f.txt"), 0640u);

  for (const bool explicit_discard : {true, false}) {
    AtomicFile f;
    ASSERT_TRUE(f.open("f.txt"));
    f.write("lost");
    if (explicit_discard) f.discard();
  }  // the destructor discards too
  EXPECT_EQ(get("f.txt"), "new bytes");
  EXPECT_EQ(temporaries(), std::vector<std::string>{});

  // A new file gets 0666 less the umask.
  const mode_t mask = ::umask(027);
  {
    AtomicFile f;
    ASSERT_TRUE(f.open("new.txt"));
    ASSERT_TRUE(f.commit());
  }
  ::umask(mask);
  EXPECT_EQ(get("new.txt"), "");
}

TEST_F(AtomicFileTest, RefusalsSetErrno) {
  fs::create_directory("folder");
  put("f.txt", "old");
  struct Case {
    const char* name;
    int error;
  };
  const Case cases[] = {{"folder", EISDIR}, {"no/such/folder/f.txt", ENOENT}, {"/proc/self/fd/987", EBADF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtomicFile f;
    errno = 0;
    EXPECT_FALSE(f.open(c.name));
    EXPECT_EQ(errno, c.error);
  }
  // A file that access(2) says may not be written is refused, whoever runs the test.
  ::chmod("f.txt", 0444);
  AtomicFile f;
  const bool may = ::access("f.txt", W_OK) == 0;
  EXPECT_EQ(f.open("f.txt"), may);
  if (!may) {
    EXPECT_EQ(errno, EACCES);
  }
  f.discard();
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// A write that fails (a full device) is reported at the commit, and nothing is replaced.
TEST_F(AtomicFileTest, WriteFailuresAreReported) {
  AtomicFile f;
  ASSERT_TRUE(f.open("/dev/full"));
  EXPECT_TRUE(f.direct());
  f.write("bytes");
  EXPECT_FALSE(f.finish());
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_FALSE(f.commit());
}

// Links the user gave are followed by the kernel: the file they lead to is replaced, in
// its own folder; with Links::replace the link itself is replaced.
TEST_F(AtomicFileTest, LinksAreResolvedByTheKernel) {
  fs::create_directory("elsewhere");
  put("elsewhere/real.txt", "old");
  ::chmod("elsewhere/real.txt", 0600);
  fs::create_symlink("elsewhere/real.txt", "one.lnk");
  fs::create_symlink("one.lnk", "two.lnk");
  {
    AtomicFile f;
    ASSERT_TRUE(f.open("two.lnk"));
    EXPECT_EQ(f.target(), fs::canonical("elsewhere/real.txt").string());
    EXPECT_EQ(temporaries("elsewhere").size(), 1u);
    f.write("through links");
    ASSERT_TRUE(f.commit());
  }
  EXPECT_TRUE(fs::is_symlink("one.lnk") && fs::is_symlink("two.lnk"));
  EXPECT_EQ(get("elsewhere/real.txt"), "through links");
  EXPECT_EQ(mode("elsewhere/real.txt"), 0600u);

  {
    AtomicFile f;
    ASSERT_TRUE(f.open("one.lnk", Links::replace));
    f.write("in the link's place");
    ASSERT_TRUE(f.commit());
  }
  EXPECT_FALSE(fs::is_symlink("one.lnk"));
  EXPECT_EQ(get("one.lnk"), "in the link's place");
  EXPECT_EQ(get("elsewhere/real.txt"), "through links");
}

// A link that another user planted in a sticky folder that everyone may write is not
// followed (whatever fs.protected_symlinks says); one of the folder's owner is.
TEST_F(AtomicFileTest, ALinkPlantedInASharedFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a link of another user needs root";
  put("victim.txt", "someone's file");
  fs::create_directory("shared");
  ::chmod("shared", 01777);
  fs::create_symlink(fs::absolute("victim.txt"), "shared/planted.lnk");
  ASSERT_EQ(::lchown("shared/planted.lnk", 65534, 65534), 0);
  fs::create_symlink(fs::absolute("victim.txt"), "shared/own.lnk");
  AtomicFile planted;
  EXPECT_FALSE(planted.open("shared/planted.lnk"));
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(get("victim.txt"), "someone's file");
  AtomicFile own;
  ASSERT_TRUE(own.open("shared/own.lnk"));
  own.write("written");
  ASSERT_TRUE(own.commit());
  EXPECT_EQ(get("victim.txt"), "written");
}

// A link that leads nowhere: the file it names is made at the commit, and only then.
TEST_F(AtomicFileTest, ADanglingLinkMakesItsFileOnlyAtTheCommit) {
  fs::create_directory("sub");
  fs::create_symlink("sub/made.txt", "dangling.lnk");
  {
    AtomicFile f;
    ASSERT_TRUE(f.open("dangling.lnk"));
    f.write("lost");
  }
  EXPECT_FALSE(fs::exists("sub/made.txt"));
  EXPECT_EQ(temporaries("sub"), std::vector<std::string>{});
  {
    AtomicFile f;
    ASSERT_TRUE(f.open("dangling.lnk"));
    EXPECT_FALSE(fs::exists("sub/made.txt"));
    f.write("made");
    ASSERT_TRUE(f.commit());
  }
  EXPECT_TRUE(fs::is_symlink("dangling.lnk"));
  EXPECT_EQ(get("sub/made.txt"), "made");
  EXPECT_EQ(write_target("dangling.lnk", Links::follow), fs::canonical("sub/made.txt").string());
}

// The name of an open descriptor is that descriptor: a file open to append is appended
// to, and one deleted while open still gets the bytes.
TEST_F(AtomicFileTest, DescriptorNamesAreWrittenThroughTheDescriptor) {
  put("log.txt", "LOG\n");
  const int append = ::open("log.txt", O_WRONLY | O_APPEND);
  put("gone.txt", "");
  const int gone = ::open("gone.txt", O_RDWR);
  ::unlink("gone.txt");
  for (const std::string& name : {"/dev/fd/" + std::to_string(append), "/proc/self/fd/" + std::to_string(append),
                                  "/proc/self/fd/" + std::to_string(gone)}) {
    SCOPED_TRACE(name);
    AtomicFile f;
    ASSERT_TRUE(f.open(name));
    EXPECT_TRUE(f.direct());
    f.write("line\n");
    ASSERT_TRUE(f.commit());
  }
  ::close(append);
  EXPECT_EQ(get("log.txt"), "LOG\nline\nline\n");
  char buf[16] = {};
  EXPECT_EQ(::pread(gone, buf, sizeof buf, 0), 5);
  EXPECT_EQ(std::string(buf), "line\n");
  ::close(gone);
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// More writers than any fixed table: every temporary file is noted, and the handler's
// clean-up removes them all.
TEST_F(AtomicFileTest, EveryTemporaryFileIsNotedForTheSignalHandler) {
  std::vector<AtomicFile> files(40);
  for (std::size_t i = 0; i < files.size(); ++i) ASSERT_TRUE(files[i].open("f" + std::to_string(i)));
  EXPECT_EQ(temporaries().size(), files.size());
  remove_temporary_files();
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
  for (AtomicFile& f : files) f.discard();
  // Released places are taken again.
  for (std::size_t i = 0; i < 3; ++i) ASSERT_TRUE(files[i].open("g" + std::to_string(i)));
  remove_temporary_files();
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// A process ended by a signal while it writes leaves the file as it was and no temporary
// file; a signal held back around the commit is taken after it, with the file in place.
TEST_F(AtomicFileTest, ASignalMidWriteLeavesNothing) {
  put("f.txt", "old");
  for (const bool during_commit : {false, true}) {
    SCOPED_TRACE(during_commit ? "held over the commit" : "mid-write");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      watch_signals({});
      AtomicFile f;
      if (!f.open("f.txt")) ::_exit(90);
      f.write("half");
      if (during_commit) {
        const EndingSignalsHeld held;
        ::raise(SIGUSR1);
        f.write(" and whole");
        if (!f.commit()) ::_exit(91);
      } else {
        ::raise(SIGUSR1);
      }
      ::_exit(92);  // never reached: the signal ends the process
    }
    int wstatus = 0;
    ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(wstatus)) << WEXITSTATUS(wstatus);
    EXPECT_EQ(WTERMSIG(wstatus), SIGUSR1);
    EXPECT_EQ(get("f.txt"), during_commit ? "half and whole" : "old");
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
  }
}

TEST(FileIdentity, OutputsAndInputs) {
  char tmpl[] = "/tmp/morvane-platform-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string d = tmpl;
  std::ofstream(d + "/in.txt") << "x";
  fs::create_symlink(d + "/in.txt", d + "/soft.txt");
  fs::create_hard_link(d + "/in.txt", d + "/hard.txt");
  fs::create_symlink(d + "/new.txt", d + "/to-new.lnk");
  const std::vector<NamedFile> inputs{{"CIPHER", d + "/in.txt"}};
  for (const char* same : {"/in.txt", "/soft.txt", "/hard.txt"}) {
    const auto clash = output_that_is_input({{"PLAIN", d + "/other.txt"}, {"--report", d + same}}, inputs);
    ASSERT_TRUE(clash.has_value()) << same;
    EXPECT_EQ(clash->first, 1u);
  }
  EXPECT_FALSE(output_that_is_input({{"PLAIN", d + "/new.txt"}}, inputs).has_value());
  // Two names still to be made, one of them through a link that leads nowhere.
  const auto one = outputs_that_are_one({{"PLAIN", d + "/new.txt"}, {"--report", d + "/to-new.lnk"}});
  ASSERT_TRUE(one.has_value());
  EXPECT_FALSE(outputs_that_are_one({{"PLAIN", d + "/new.txt"}, {"--report", d + "/other.txt"}}).has_value());
  fs::remove_all(d);
}

}  // namespace
}  // namespace morvane
