// The binary on a real pseudo-terminal: the key wait of a missing alphabet file in raw
// mode without echo, the terminal mode put back afterwards (also after a signal), and
// the choice between UTF-8 and code page 866 output from the locale.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "test_util.h"

namespace morvane::test {
namespace {

// The binary on a new pseudo-terminal, in the locale of `env` alone.
Launch on_terminal(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
  return {.args = args, .env = env, .unset = {"LANG", "LC_ALL", "LC_CTYPE", "LANGUAGE"}, .terminal = true,
          .limit = std::chrono::seconds(10)};
}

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
  // The texts of the run in UTF-8, as a UTF-8 console shows them, and in code page 866.
  const std::string fallback_utf8 = "Файл не найден. Используется findalpha!\n";
  const std::string echo_utf8 = "К Л Ю Ч А Б В Г Д Е Ж З И Й М Н О П Р С Т У Ф Х Ц Ш Щ Ъ Ы Ь Э Я ";
  const std::string done_utf8 = "\nКодирование завершено.";
  const std::string fallback = cp(fallback_utf8);
  const std::string done = cp(done_utf8);
};

TEST_F(Terminal, KeyWaitWithoutEchoThenEnterContinuesAndModeIsRestored) {
  Child run(on_terminal(args, {{"LANG", "C"}}));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.mode_before().c_lflag & ECHO);
  ASSERT_TRUE(run.mode_before().c_lflag & ICANON);
  ASSERT_TRUE(run.wait_for_text(with_crlf(fallback))) << run.out_so_far();
  ASSERT_TRUE(run.wait_for_raw_mode());
  EXPECT_FALSE(run.mode().c_lflag & ECHO);
  // The program waits for the key and shows nothing more until it comes.
  EXPECT_TRUE(run.quiet_for(std::chrono::milliseconds(150)));
  EXPECT_EQ(run.out_so_far(), with_crlf(fallback));
  run.send("\r");
  const RunResult r = run.finish();
  EXPECT_EQ(r.status, 0);
  // No echo of the key: the alphabet follows the message at once.
  EXPECT_EQ(r.out, with_crlf(fallback + echo_of(kMixed) + done + "\n"));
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
    Child run(on_terminal(args, {{"LANG", "C"}}));
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for_text(with_crlf(fallback)));
    ASSERT_TRUE(run.wait_for_raw_mode());
    for (std::size_t i = 0; i < key.size(); ++i) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      run.send(key[i]);
    }
    const RunResult r = run.finish();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, with_crlf(fallback + echo_of(kMixed) + done + "\n"));
    expect_same_mode(run.mode(), run.mode_before());
    // Nothing of the key is left for whoever reads the terminal next.
    run.send("rest\n");
    pollfd p{run.terminal(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    char buf[64] = {};
    const ssize_t n = ::read(run.terminal(), buf, sizeof buf - 1);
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
    Child run(on_terminal(args, {{"LANG", "C"}}));
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for_text(with_crlf(fallback)));
    ASSERT_TRUE(run.wait_for_raw_mode());
    if (c.typed)
      run.send(std::string(1, static_cast<char>(run.mode().c_cc[VINTR])));
    else
      run.signal(c.signal);
    EXPECT_EQ(run.finish().status, 128 + c.signal);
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
    Child run(on_terminal(args, c.env));
    ASSERT_TRUE(run.started());
    const std::string want_message = c.utf8 ? fallback_utf8 : fallback;
    ASSERT_TRUE(run.wait_for_text(with_crlf(want_message))) << run.out_so_far();
    ASSERT_TRUE(run.wait_for_raw_mode());
    run.send("\r");
    const RunResult r = run.finish();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, with_crlf((c.utf8 ? fallback_utf8 + echo_utf8 + done_utf8 : fallback + echo_of(kMixed) + done) + "\n"));
    // The result file takes code page 866 whatever the console does.
    EXPECT_EQ(read_file("cipher.txt"), cp("НПДЧБС"));
  }
}

TEST_F(Terminal, ErrorStreamFollowsTheLocaleToo) {
  for (const auto& [lang, utf8] : std::vector<std::pair<std::string, bool>>{{"C.UTF-8", true}, {"C", false}}) {
    SCOPED_TRACE(lang);
    Child run(on_terminal({"e", "plain.txt", "cipher.txt", "KEY", "alph_our.txt"}, {{"LANG", lang}}));
    ASSERT_TRUE(run.started());
    const RunResult r = run.finish();
    EXPECT_EQ(r.status, 48);
    const std::string msg_utf8 = "\nКлючевое слово должно состоять из больших русских букв (А-Я)!\n";
    EXPECT_EQ(r.out, with_crlf(utf8 ? msg_utf8 : cp(msg_utf8)));
  }
}

TEST_F(Terminal, RunEndsWithTheCursorAtALineStartOnATerminalOnly) {
  write_file("alph.txt", kMixed);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string last;  // the run's last text, as a pipe gets it
    int status;
  };
  const std::vector<Case> cases = {
      // The closing message has no line end of its own.
      {"encipher", {"e", "plain.txt", "cipher.txt", cp("АБ"), "alph.txt"}, done, 0},
      {"decipher", {"k", "plain.txt", "back.txt", cp("АБ"), "alph.txt"}, cp("\n\nДекодирование завершено."), 0},
      // An error report ends its line already: no empty line after it.
      {"error", {"e", "plain.txt", "cipher.txt", "KEY", "alph.txt"},
       cp("\nКлючевое слово должно состоять из больших русских букв (А-Я)!\n"), 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Child tty(on_terminal(c.args, {{"LANG", "C"}}));
    ASSERT_TRUE(tty.started());
    const RunResult t = tty.finish();
    EXPECT_EQ(t.status, c.status);
    const std::string on_tty = with_crlf(c.last.back() == '\n' ? c.last : c.last + "\n");
    ASSERT_GE(t.out.size(), on_tty.size());
    EXPECT_EQ(t.out.substr(t.out.size() - on_tty.size()), on_tty);
    EXPECT_NE(t.out.substr(t.out.size() - 4), "\r\n\r\n");

    const RunResult p = run_binary(c.args);
    EXPECT_EQ(p.status, c.status);
    const std::string& piped = c.status == 0 ? p.out : p.err;
    ASSERT_GE(piped.size(), c.last.size());
    EXPECT_EQ(piped.substr(piped.size() - c.last.size()), c.last);
  }
}

}  // namespace
}  // namespace morvane::test
