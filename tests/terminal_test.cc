// The binary on a real pseudo-terminal: the key wait of a missing alphabet file in raw
// mode without echo, the terminal mode put back afterwards (also after a signal), and
// the choice between UTF-8 and code page 866 output from the locale.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "test_util.h"

extern char** environ;

namespace morvane::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::seconds(10);

const std::string kMixed = cp("КЛЮЧАБВГДЕЖЗИЙМНОПРСТУФХЦШЩЪЫЬЭЯ");

std::string echo_of(const std::string& alph) {
  std::string s;
  for (const char b : alph) s += std::string{b, ' '};
  return s;
}

// What a terminal with output processing shows for a text: each line feed as CR LF.
std::string on_screen(const std::string& text) {
  std::string s;
  for (const char c : text) s += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return s;
}

std::string utf8_of(const std::string& cp866_text) { return cp866_to_utf8(cp866_text); }

// The binary started on a new pseudo-terminal. The test keeps its own descriptor of the
// terminal's slave side, so that its mode can be read before, during and after the run.
class TerminalRun {
 public:
  TerminalRun(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
      const std::string kv = *e;
      const auto eq = kv.find('=');
      if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const char* name : {"MORVANE_CONSOLE", "LANG", "LC_ALL", "LC_CTYPE", "LANGUAGE"}) vars.erase(name);
    for (const auto& [k, v] : env) vars[k] = v;
    for (const auto& [k, v] : vars) env_s_.push_back(k + "=" + v);
    argv_s_ = {MORVANE_BINARY};
    argv_s_.insert(argv_s_.end(), args.begin(), args.end());

    int go[2];
    if (::pipe(go) != 0) return;
    std::vector<char*> argv, envp;
    for (auto& a : argv_s_) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_s_) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      ::close(go[1]);
      char c;
      if (::read(go[0], &c, 1) != 1) ::_exit(127);  // wait until the test has looked
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(go[0]);
    if (pid_ > 0) {
      slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
      ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
      ::tcgetattr(slave_, &before_);
    }
    const char c = 'g';
    if (::write(go[1], &c, 1) != 1) {
    }
    ::close(go[1]);
  }

  ~TerminalRun() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }

  bool started() const { return pid_ > 0 && master_ >= 0 && slave_ >= 0; }

  // Reads what the program writes until `text` has appeared in it.
  bool read_until(const std::string& text) {
    const auto end = Clock::now() + kTimeout;
    while (out.find(text) == std::string::npos) {
      if (Clock::now() > end) return false;
      read_some(std::chrono::milliseconds(100));
    }
    return true;
  }

  // Reads for `wait`; false when nothing came.
  bool read_some(std::chrono::milliseconds wait) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
    char buf[4096];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    out.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  // Waits until the program has put the terminal into raw mode for its key read.
  bool wait_for_raw_mode() {
    const auto end = Clock::now() + kTimeout;
    while (Clock::now() < end) {
      if (!(mode().c_lflag & ICANON)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  void type(const std::string& keys) {
    if (::write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) ADD_FAILURE();
  }

  // The exit status, 128 + the signal for a run ended by one, -1 on a timeout.
  int wait_exit() {
    const auto end = Clock::now() + kTimeout;
    int ws = 0;
    while (Clock::now() < end) {
      read_some(std::chrono::milliseconds(0));
      const pid_t r = ::waitpid(pid_, &ws, WNOHANG);
      if (r == pid_) {
        exited_ = true;
        while (read_some(std::chrono::milliseconds(20))) {
        }
        return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }

  termios mode() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }

  const termios& mode_before() const { return before_; }
  int slave() const { return slave_; }
  void signal(int sig) const { ::kill(pid_, sig); }

  std::string out;  // everything the program wrote to the terminal

 private:
  std::vector<std::string> argv_s_, env_s_;
  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;
  bool exited_ = false;
  termios before_{};
};

void expect_same_mode(const termios& a, const termios& b) {
  EXPECT_EQ(a.c_iflag, b.c_iflag);
  EXPECT_EQ(a.c_oflag, b.c_oflag);
  EXPECT_EQ(a.c_cflag, b.c_cflag);
  EXPECT_EQ(a.c_lflag, b.c_lflag);
  EXPECT_EQ(a.c_cc[VMIN], b.c_cc[VMIN]);
  EXPECT_EQ(a.c_cc[VTIME], b.c_cc[VTIME]);
  EXPECT_EQ(std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc), 0);
}

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file("plain.txt", cp("ПРИВЕТ"));
    write_file("alph_our.txt", kMixed);
  }
  ScratchDir dir;
  const std::vector<std::string> args = {"e", "plain.txt", "cipher.txt", cp("АБ"), "missing.txt"};
  const std::string fallback = cp("Файл не найден. Используется findalpha!\n");
  const std::string done = cp("\nКодирование завершено.");
};

TEST_F(Terminal, KeyWaitWithoutEchoThenEnterContinuesAndModeIsRestored) {
  TerminalRun run(args, {{"LANG", "C"}});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.mode_before().c_lflag & ECHO);
  ASSERT_TRUE(run.mode_before().c_lflag & ICANON);
  ASSERT_TRUE(run.read_until(on_screen(fallback))) << run.out;
  ASSERT_TRUE(run.wait_for_raw_mode());
  EXPECT_FALSE(run.mode().c_lflag & ECHO);
  // The program waits for the key and shows nothing more until it comes.
  EXPECT_FALSE(run.read_some(std::chrono::milliseconds(150)));
  EXPECT_EQ(run.out, on_screen(fallback));
  run.type("\r");
  EXPECT_EQ(run.wait_exit(), 0);
  // No echo of the key: the alphabet follows the message at once.
  EXPECT_EQ(run.out, on_screen(fallback + echo_of(kMixed) + done));
  expect_same_mode(run.mode(), run.mode_before());
  EXPECT_EQ(read_file("cipher.txt"), cp("НПДЧБС"));
}

TEST_F(Terminal, KeyOfSeveralBytesIsOneKey) {
  // Each key as the pieces in which it reaches the terminal; a pause of a few
  // milliseconds lies between the pieces, as between the bytes of a slow line.
  const std::vector<std::vector<std::string>> keys = {
      {"\x1b[A"}, {"\x1b", "[A"}, {"Ж"}, {"\xD0", "\x96"}, {"x"}};
  for (const auto& key : keys) {
    SCOPED_TRACE(testing::PrintToString(key));
    TerminalRun run(args, {{"LANG", "C"}});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.read_until(on_screen(fallback)));
    ASSERT_TRUE(run.wait_for_raw_mode());
    for (std::size_t i = 0; i < key.size(); ++i) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      run.type(key[i]);
    }
    EXPECT_EQ(run.wait_exit(), 0);
    EXPECT_EQ(run.out, on_screen(fallback + echo_of(kMixed) + done));
    expect_same_mode(run.mode(), run.mode_before());
    // Nothing of the key is left for whoever reads the terminal next.
    run.type("rest\n");
    pollfd p{run.slave(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    char buf[64] = {};
    const ssize_t n = ::read(run.slave(), buf, sizeof buf - 1);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "rest\n");
  }
}

TEST_F(Terminal, ModeIsRestoredWhenASignalEndsTheKeyWait) {
  struct Case {
    const char* name;
    int signal;
    bool typed;  // sent as the terminal's interrupt key instead of by kill()
  };
  for (const Case c : {Case{"interrupt key", SIGINT, true}, Case{"SIGTERM", SIGTERM, false},
                       Case{"SIGHUP", SIGHUP, false}}) {
    SCOPED_TRACE(c.name);
    TerminalRun run(args, {{"LANG", "C"}});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.read_until(on_screen(fallback)));
    ASSERT_TRUE(run.wait_for_raw_mode());
    if (c.typed)
      run.type(std::string(1, static_cast<char>(run.mode().c_cc[VINTR])));
    else
      run.signal(c.signal);
    EXPECT_EQ(run.wait_exit(), 128 + c.signal);
    expect_same_mode(run.mode(), run.mode_before());
  }
}

TEST_F(Terminal, OutputFollowsTheLocaleUnlessOverridden) {
  struct Case {
    std::map<std::string, std::string> env;
    bool utf8;
  };
  const std::vector<Case> cases = {
      {{{"LANG", "C.UTF-8"}}, true},
      {{{"LC_ALL", "C.UTF-8"}}, true},
      {{{"LANG", "C"}}, false},
      {{}, false},
      {{{"LANG", "C.UTF-8"}, {"MORVANE_CONSOLE", "cp866"}}, false},
      {{{"LANG", "C"}, {"MORVANE_CONSOLE", "utf8"}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.env));
    TerminalRun run(args, c.env);
    ASSERT_TRUE(run.started());
    const std::string want_message = c.utf8 ? utf8_of(fallback) : fallback;
    ASSERT_TRUE(run.read_until(on_screen(want_message))) << run.out;
    ASSERT_TRUE(run.wait_for_raw_mode());
    run.type("\r");
    EXPECT_EQ(run.wait_exit(), 0);
    const std::string text = fallback + echo_of(kMixed) + done;
    EXPECT_EQ(run.out, on_screen(c.utf8 ? utf8_of(text) : text));
    // The result file takes code page 866 whatever the console does.
    EXPECT_EQ(read_file("cipher.txt"), cp("НПДЧБС"));
  }
}

TEST_F(Terminal, ErrorStreamFollowsTheLocaleToo) {
  for (const auto& [lang, utf8] : std::vector<std::pair<std::string, bool>>{{"C.UTF-8", true}, {"C", false}}) {
    SCOPED_TRACE(lang);
    TerminalRun run({"e", "plain.txt", "cipher.txt", "ключ", "alph_our.txt"}, {{"LANG", lang}});
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.wait_exit(), 48);
    const std::string msg = cp("\nКлючевое слово должно состоять из больших русских букв (А-Я)!\n");
    EXPECT_EQ(run.out, on_screen(utf8 ? utf8_of(msg) : msg));
  }
}

}  // namespace
}  // namespace morvane::test
