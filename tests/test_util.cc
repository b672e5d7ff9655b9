// Shared test helpers.
#include "test_util.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "analysis/tallies.h"
#include "text/source.h"

extern char** environ;

namespace morvane::test {

std::string cp(std::string_view utf8) { return utf8_to_cp866(utf8); }

ScratchDir::ScratchDir() {
  char tmpl[] = "/tmp/morvane-test-XXXXXX";
  path = ::mkdtemp(tmpl);
  old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(path);
}

ScratchDir::~ScratchDir() {
  std::filesystem::current_path(old_cwd);
  std::error_code ec;
  std::filesystem::permissions(path, std::filesystem::perms::all, ec);
  std::filesystem::remove_all(path, ec);
}

void write_file(const std::string& name, std::string_view bytes) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool file_exists(const std::string& name) { return std::filesystem::exists(name); }

std::string russian_like(std::size_t n, std::mt19937& gen) {
  std::discrete_distribution<int> letter(freq_table.begin(), freq_table.end());
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(0x80 + letter(gen));
  return s;
}

std::string russian_like(std::size_t n, unsigned draw) {
  std::mt19937 gen(draw);
  return russian_like(n, gen);
}

std::string mixed_alphabet(std::mt19937& gen) {
  std::string a;
  for (int i = 0; i < kLetters; ++i) a += static_cast<char>(0x80 + i);
  std::shuffle(a.begin(), a.end(), gen);
  return a;
}

std::string encipher(const std::string& letters, const std::string& key, const std::string& alphabet) {
  std::string s;
  for (std::size_t n = 0; n < letters.size(); ++n) {
    const int p = static_cast<unsigned char>(letters[n]) - 0x80;
    const int k = static_cast<unsigned char>(key[n % key.size()]) - 0x80;
    s += alphabet[static_cast<std::size_t>((p + k) % kLetters)];
  }
  return s;
}

std::string uniform_letters(std::size_t n, unsigned draw) {
  std::mt19937 gen(draw);
  std::uniform_int_distribution<int> letter(0, kLetters - 1);
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(0x80 + letter(gen));
  return s;
}

std::string decipher(const std::string& letters, const std::string& key, const std::string& alphabet) {
  std::string s;
  for (std::size_t n = 0; n < letters.size(); ++n) {
    const auto q = alphabet.find(letters[n]);
    const int k = static_cast<unsigned char>(key[n % key.size()]) - 0x80;
    s += q == std::string::npos ? '_' : static_cast<char>(0x80 + (static_cast<int>(q) - k + kLetters) % kLetters);
  }
  return s;
}

std::string in_lines(const std::string& bytes) {
  std::string s;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    s += bytes[i];
    if ((i + 1) % 77 == 0) s += "\r\n";
  }
  return s;
}

std::string last_printed_word(const std::string& out) {
  const auto closing = out.find(cp("\nПоследнее слово больше всего подходит для данного текста."));
  if (closing == std::string::npos) return {};
  const auto tab = out.rfind('\t', closing);
  if (tab == std::string::npos) return {};
  std::size_t start = tab;
  while (start > 0 && static_cast<unsigned char>(out[start - 1] - 0x80) < 32) --start;
  return out.substr(start, tab - start);
}

void ConsoleTest::SetUp() {
  reset_state();
  setenv("MORVANE_CONSOLE", "cp866", 1);
  console.out = open_memstream(&out_buf, &out_len);
  console.err = open_memstream(&err_buf, &err_len);
  answers("");
}

void ConsoleTest::TearDown() {
  if (console.in && console.in != stdin) std::fclose(console.in);
  std::fclose(console.out);
  std::fclose(console.err);
  std::free(out_buf);
  std::free(err_buf);
  reset_state();
  unsetenv("MORVANE_CONSOLE");
}

void ConsoleTest::answers(std::string_view text) {
  if (console.in && console.in != stdin) std::fclose(console.in);
  in_text = text;
  console.in = in_text.empty() ? std::fopen("/dev/null", "r")
                         : fmemopen(in_text.data(), in_text.size(), "r");
}

std::string ConsoleTest::out() {
  std::fflush(console.out);
  return {out_buf, out_len};
}

std::string ConsoleTest::err() {
  std::fflush(console.err);
  return {err_buf, err_len};
}

void ConsoleTest::open_source(std::string_view text) {
  write_file("source.txt", text);
  ASSERT_TRUE(text_open_read(g.source, "source.txt"));
  g.letter_total = 0;
  g.letter_total = count_letters(g.source);
}

namespace {

std::string drain(int fd) {
  std::string s;
  char buf[65536];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
  return s;
}

}  // namespace

std::vector<std::string> child_environment(const std::map<std::string, std::string>& env) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    const auto eq = kv.find('=');
    if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  vars.erase("MORVANE_CONSOLE");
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

RunResult run_binary(const std::vector<std::string>& args, std::string_view answers,
                     const std::map<std::string, std::string>& env) {
  return run_program(MORVANE_BINARY, args, answers, env);
}

RunResult run_program(const std::string& binary, const std::vector<std::string>& args, std::string_view answers,
                      const std::map<std::string, std::string>& env) {
  std::signal(SIGPIPE, SIG_IGN);  // the binary may end before it has read every answer
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (::pipe(in_pipe) || ::pipe(out_pipe) || ::pipe(err_pipe)) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err_pipe[1], 2);
  for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
    posix_spawn_file_actions_addclose(&fa, fd);

  std::vector<std::string> argv_s = {binary};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv = c_strings(argv_s);
  std::vector<std::string> env_s = child_environment(env);
  std::vector<char*> envp = c_strings(env_s);

  pid_t pid;
  RunResult r;
  const int rc = posix_spawn(&pid, binary.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (rc != 0) return r;
  std::string input(answers);
  std::thread feeder([&] {
    const char* p = input.data();
    std::size_t left = input.size();
    while (left > 0) {
      const ssize_t n = ::write(in_pipe[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::close(in_pipe[1]);
  });
  std::thread err_reader([&] { r.err = drain(err_pipe[0]); });
  r.out = drain(out_pipe[0]);
  err_reader.join();
  feeder.join();
  ::close(out_pipe[0]);
  ::close(err_pipe[0]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return r;
}

}  // namespace morvane::test
