// Runs of a built program as its users run them: answers piped to its standard input or
// typed on a pseudo-terminal, its standard output and error stream collected as they
// come, a time limit past which it is killed, and the start-up conditions a test needs
// (environment, a wrapper command, standard descriptors closed).
#pragma once

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace morvane::test {

// The built morvane binary.
const std::string& morvane_binary();

// How a child is started.
struct Launch {
  std::vector<std::string> args;            // the arguments after the program name
  std::string binary = morvane_binary();
  std::map<std::string, std::string> env;   // laid over this process's environment
  std::vector<std::string> unset;           // further variables taken out of it
  std::vector<std::string> wrapper;         // a command that runs the program (setpriv ...)
  bool terminal = false;                    // standard streams on a new pseudo-terminal
  bool own_session = true;                  // on it, as its session leader; else in a process
                                            // group of its own in this session, the terminal
                                            // not its controlling one, so it can be stopped
  unsigned short columns = 0;               // on a terminal: its width (0: as it comes)
  std::vector<int> closed;                  // standard descriptors it starts without
  // Killed when it runs longer: a net for a hang, well above what a search of the tests
  // takes in the sanitizer build, which runs them several times slower.
  std::chrono::seconds limit{180};
};

struct RunResult {
  int status = -1;         // exit status, or 128 + the signal that ended it
  bool timed_out = false;  // killed at the limit
  std::string out;         // standard output (on a terminal: all that it wrote)
  std::string err;         // the error stream (empty on a terminal)
};

// The environment of a child run: this process's, without MORVANE_CONSOLE and the
// variables of `unset`, with `env` laid over it, as KEY=VALUE strings.
std::vector<std::string> child_environment(const std::map<std::string, std::string>& env,
                                           const std::vector<std::string>& unset = {});

// Pointers to the strings, ending in a null pointer, as exec and spawn take them.
std::vector<char*> c_strings(std::vector<std::string>& strings);

// One running child.
class Child {
 public:
  explicit Child(const Launch& launch);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Writes to its standard input (types on its terminal, which stays open for keys to
  // the end); a child that has stopped reading is no fault here.
  void send(std::string_view text);
  void close_input();

  // Waits until its output holds one of the texts after `from`: the index of the text,
  // or -1 when the child ended or the limit passed first.
  int wait_for(const std::vector<std::string>& texts, std::size_t from = 0);
  bool wait_for_text(const std::string& text) { return wait_for(std::vector<std::string>{text}) == 0; }
  std::size_t out_size();
  std::string out_so_far();

  // True when nothing more came out during `wait`.
  bool quiet_for(std::chrono::milliseconds wait);

  void signal(int sig) const;

  // Waits until the child has stopped (SIGTSTP, SIGSTOP); false at the limit.
  bool wait_stopped();

  // Closes its input, waits for its end (killing it past the limit) and returns what it
  // did.
  RunResult finish();

  // On a terminal: its mode now, the mode before the program started, and the test's own
  // descriptor of the terminal.
  termios mode() const;
  const termios& mode_before() const { return before_; }
  int terminal() const { return slave_; }

  // On a terminal: waits until the program has put it in non-canonical mode for a key.
  bool wait_for_raw_mode();

 private:
  void start_pipes(const Launch& launch, std::vector<std::string>& argv, std::vector<std::string>& envp);
  void start_terminal(std::vector<std::string>& argv, std::vector<std::string>& envp, bool own_session,
                      unsigned short columns);
  void collect(int fd, std::string& into, bool until_stopped);
  bool reap(int& wstatus, bool block_until_limit);

  pid_t pid_ = -1;
  int in_ = -1;
  int master_ = -1;
  int slave_ = -1;
  termios before_{};
  bool exited_ = false;
  int wstatus_ = 0;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string out_, err_;
  int streams_open_ = 0;
  bool stop_reading_ = false;
  std::vector<std::thread> readers_;
};

// A whole run with all of `input` given at once.
RunResult run(const Launch& launch, std::string_view input = {});

// Runs a program in the current folder with the arguments and piped input.
RunResult run_program(const std::string& binary, const std::vector<std::string>& args,
                      std::string_view input = {}, const std::map<std::string, std::string>& env = {});

// Runs the built morvane binary in the current folder with the arguments and piped answers.
RunResult run_binary(const std::vector<std::string>& args, std::string_view answers = {},
                     const std::map<std::string, std::string>& env = {});

}  // namespace morvane::test
