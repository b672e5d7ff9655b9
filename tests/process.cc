// Child processes for the end-to-end tests.
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

extern char** environ;

namespace morvane::test {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

}  // namespace

const std::string& morvane_binary() {
  static const std::string path = MORVANE_BINARY;
  return path;
}

std::vector<std::string> child_environment(const std::map<std::string, std::string>& env,
                                           const std::vector<std::string>& unset) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    const auto eq = kv.find('=');
    if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  vars.erase("MORVANE_CONSOLE");
  for (const auto& name : unset) vars.erase(name);
  for (const auto& [k, v] : env) vars[k] = v;
  std::vector<std::string> out;
  for (const auto& [k, v] : vars) out.push_back(k + "=" + v);
  return out;
}

std::vector<char*> c_strings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

Child::Child(const Launch& launch) : limit_(launch.limit) {
  ::signal(SIGPIPE, SIG_IGN);  // the child may end before it has read all its input
  std::vector<std::string> argv = launch.wrapper;
  argv.push_back(launch.binary);
  argv.insert(argv.end(), launch.args.begin(), launch.args.end());
  std::vector<std::string> envp = child_environment(launch.env, launch.unset);
  if (launch.terminal)
    start_terminal(argv, envp, launch.own_session, launch.columns);
  else
    start_pipes(launch, argv, envp);
}

void Child::start_pipes(const Launch& launch, std::vector<std::string>& argv, std::vector<std::string>& envp) {
  auto closed = [&](int fd) { return std::find(launch.closed.begin(), launch.closed.end(), fd) != launch.closed.end(); };
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  if ((!closed(0) && ::pipe2(in, O_CLOEXEC)) || (!closed(1) && ::pipe2(out, O_CLOEXEC)) ||
      (!closed(2) && ::pipe2(err, O_CLOEXEC)))
    return;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  const int ends[3] = {in[0], out[1], err[1]};
  for (int fd = 0; fd < 3; ++fd) {
    if (closed(fd))
      posix_spawn_file_actions_addclose(&fa, fd);
    else
      posix_spawn_file_actions_adddup2(&fa, ends[fd], fd);
  }
  std::vector<char*> args = c_strings(argv);
  std::vector<char*> vars = c_strings(envp);
  const int rc = posix_spawn(&pid_, args[0], &fa, nullptr, args.data(), vars.data());
  posix_spawn_file_actions_destroy(&fa);
  for (const int fd : {in[0], out[1], err[1]})
    if (fd >= 0) ::close(fd);
  in_ = in[1];
  if (rc != 0) {
    pid_ = -1;
    for (const int fd : {out[0], err[0]})
      if (fd >= 0) ::close(fd);
    return;
  }
  for (auto [fd, into] : {std::pair{out[0], &out_}, std::pair{err[0], &err_}}) {
    if (fd < 0) continue;
    ++streams_open_;
    readers_.emplace_back([this, fd, into] { collect(fd, *into, false); });
  }
}

void Child::start_terminal(std::vector<std::string>& argv, std::vector<std::string>& envp, bool own_session,
                           unsigned short columns) {
  int go[2];
  if (::pipe(go) != 0) return;
  std::vector<char*> args = c_strings(argv);
  std::vector<char*> vars = c_strings(envp);
  if (own_session) {
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
  } else {
    // A process group whose parent is in the same session is not orphaned: a stop
    // signal stops it, as it stops a job that a shell started.
    int slave = -1;
    if (::openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      for (int fd = 0; fd < 3; ++fd) ::dup2(slave, fd);
      ::close(slave);
      ::close(master_);
    } else {
      ::close(slave);
    }
  }
  if (pid_ == 0) {
    ::close(go[1]);
    char c;
    if (::read(go[0], &c, 1) != 1) ::_exit(127);  // wait until the test has looked at the terminal
    ::execve(args[0], args.data(), vars.data());
    ::_exit(127);
  }
  ::close(go[0]);
  if (pid_ > 0) {
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ::tcgetattr(slave_, &before_);
    if (columns > 0) {
      winsize size{};
      size.ws_row = 24;
      size.ws_col = columns;
      ::ioctl(slave_, TIOCSWINSZ, &size);
    }
    in_ = master_;
    ++streams_open_;
    readers_.emplace_back([this] { collect(master_, out_, true); });
  }
  const char c = 'g';
  if (::write(go[1], &c, 1) != 1) pid_ = -1;
  ::close(go[1]);
}

// Reads one stream to its end. The terminal's stays open while the test holds its own
// descriptor of it, so that one is read until finish() says so.
void Child::collect(int fd, std::string& into, bool until_stopped) {
  char buf[65536];
  for (;;) {
    if (until_stopped) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) {
        std::lock_guard lock(mutex_);
        if (stop_reading_) break;
        continue;
      }
    }
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (until_stopped && n < 0 && errno == EIO) {  // no writer on the terminal just now
        std::this_thread::sleep_for(5ms);
        std::lock_guard lock(mutex_);
        if (stop_reading_) break;
        continue;
      }
      break;
    }
    std::lock_guard lock(mutex_);
    into.append(buf, static_cast<std::size_t>(n));
    changed_.notify_all();
  }
  if (!until_stopped) ::close(fd);
  std::lock_guard lock(mutex_);
  --streams_open_;
  changed_.notify_all();
}

Child::~Child() {
  if (pid_ > 0 && !exited_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    exited_ = true;
  }
  {
    std::lock_guard lock(mutex_);
    stop_reading_ = true;
  }
  close_input();
  for (auto& t : readers_)
    if (t.joinable()) t.join();
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

void Child::send(std::string_view text) {
  while (in_ >= 0 && !text.empty()) {
    const ssize_t n = ::write(in_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void Child::close_input() {
  if (in_ >= 0 && in_ != master_) ::close(in_);
  if (in_ != master_) in_ = -1;
}

int Child::wait_for(const std::vector<std::string>& texts, std::size_t from) {
  for (;;) {
    std::unique_lock lock(mutex_);
    int found = -1;
    // A terminal's output never ends while the test holds the terminal: look at the
    // child itself now and then.
    const bool done = changed_.wait_for(lock, 50ms, [&] {
      for (std::size_t i = 0; i < texts.size(); ++i)
        if (out_.find(texts[i], std::min(from, out_.size())) != std::string::npos) {
          found = static_cast<int>(i);
          return true;
        }
      return streams_open_ == 0;
    });
    if (done) return found;
    lock.unlock();
    int ws;
    if (Clock::now() > start_ + limit_ || (master_ >= 0 && reap(ws, false) && quiet_for(30ms))) {
      lock.lock();
      for (std::size_t i = 0; i < texts.size(); ++i)
        if (out_.find(texts[i], std::min(from, out_.size())) != std::string::npos) return static_cast<int>(i);
      return -1;
    }
  }
}

std::size_t Child::out_size() {
  std::lock_guard lock(mutex_);
  return out_.size();
}

std::string Child::out_so_far() {
  std::lock_guard lock(mutex_);
  return out_;
}

bool Child::quiet_for(std::chrono::milliseconds wait) {
  const std::size_t before = out_size();
  std::this_thread::sleep_for(wait);
  return out_size() == before;
}

void Child::signal(int sig) const {
  if (pid_ > 0) ::kill(pid_, sig);
}

bool Child::wait_stopped() {
  while (pid_ > 0 && !exited_ && Clock::now() < start_ + limit_) {
    int ws = 0;
    const pid_t w = ::waitpid(pid_, &ws, WNOHANG | WUNTRACED);
    if (w == pid_ && WIFSTOPPED(ws)) return true;
    if (w == pid_) {
      exited_ = true;
      wstatus_ = ws;
      return false;
    }
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

bool Child::reap(int& wstatus, bool block_until_limit) {
  if (exited_) {
    wstatus = wstatus_;
    return true;
  }
  for (;;) {
    const pid_t w = ::waitpid(pid_, &wstatus, WNOHANG);
    if (w == pid_) break;
    if (!block_until_limit) return false;
    if (Clock::now() > start_ + limit_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &wstatus, 0);
      exited_ = true;
      wstatus_ = wstatus;
      return false;
    }
    std::this_thread::sleep_for(1ms);
  }
  exited_ = true;
  wstatus_ = wstatus;
  return true;
}

RunResult Child::finish() {
  RunResult r;
  close_input();
  if (pid_ <= 0) return r;
  int wstatus = 0;
  r.timed_out = !reap(wstatus, true);
  if (master_ >= 0) {
    while (!quiet_for(30ms)) {
    }
    std::lock_guard lock(mutex_);
    stop_reading_ = true;
  }
  for (auto& t : readers_)
    if (t.joinable()) t.join();
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  std::lock_guard lock(mutex_);
  r.out = out_;
  r.err = err_;
  return r;
}

termios Child::mode() const {
  termios t{};
  if (slave_ >= 0) ::tcgetattr(slave_, &t);
  return t;
}

bool Child::wait_for_raw_mode() {
  while (Clock::now() < start_ + limit_) {
    if (!(mode().c_lflag & ICANON)) return true;
    std::this_thread::sleep_for(2ms);
  }
  return false;
}

RunResult run(const Launch& launch, std::string_view input) {
  Child c(launch);
  c.send(input);
  return c.finish();
}

RunResult run_program(const std::string& binary, const std::vector<std::string>& args, std::string_view input,
                      const std::map<std::string, std::string>& env) {
  Launch l;
  l.binary = binary;
  l.args = args;
  l.env = env;
  return run(l, input);
}

RunResult run_binary(const std::vector<std::string>& args, std::string_view answers,
                     const std::map<std::string, std::string>& env) {
  return run_program(morvane_binary(), args, answers, env);
}

}  // namespace morvane::test
