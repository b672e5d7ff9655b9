// The text console on POSIX terminals, pipes and files.
#include "platform/console.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/cp866.h"

namespace morvane {

Console console;

namespace {

// The terminal mode to put back and the one of a key wait, kept where a signal handler
// can reach them.
struct termios saved_mode;
struct termios key_mode;
volatile std::sig_atomic_t raw_fd = -1;  // the descriptor in a key wait, -1 if none

// The last byte written to a terminal through console.out or console.err (a line end
// before anything is written), so that the run can end with the cursor at a line's start.
char last_on_terminal = '\n';

bool is_tty(std::FILE* f) {
  const int fd = f ? ::fileno(f) : -1;
  return fd >= 0 && ::isatty(fd) == 1;
}

// Keeps the first failure of a write to standard output.
void note_result(std::FILE* f, bool ok) {
  if (!ok && f == console.out && console.out_error == 0) console.out_error = errno != 0 ? errno : EIO;
}

void write_text(std::FILE* f, bool utf8, std::string_view text) {
  const std::string u = utf8 ? cp866_to_utf8(text) : std::string();
  const std::string_view bytes = utf8 ? std::string_view(u) : text;
  errno = 0;
  note_result(f, std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
  if (!bytes.empty() && ((f == console.out && console.out_tty) || (f == console.err && console.err_tty)))
    last_on_terminal = bytes.back();
}

std::string format(const char* fmt, std::va_list ap) {
  std::va_list copy;
  va_copy(copy, ap);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string s(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(s.data(), s.size() + 1, fmt, ap);
  return s;
}


// One key from a terminal: raw mode for the read, restored at once.
int read_terminal_key(int fd) {
  if (::tcgetattr(fd, &saved_mode) != 0) return -1;
  struct termios raw = saved_mode;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_iflag &= static_cast<tcflag_t>(~ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  key_mode = raw;
  raw_fd = fd;
  ::tcsetattr(fd, TCSANOW, &raw);
  unsigned char buf[16];
  ssize_t n;
  do n = ::read(fd, buf, sizeof buf);
  while (n < 0 && errno == EINTR);
  if (n == 1 && (buf[0] == 0x1B || buf[0] >= 0xC0)) {  // the rest of a longer key
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 1;
    ::tcsetattr(fd, TCSANOW, &raw);
    unsigned char rest[16];
    while (::read(fd, rest, sizeof rest) > 0) {
    }
  }
  restore_terminal();
  if (n <= 0) return -1;
  if (n == 1 && (buf[0] == '\r' || buf[0] == '\n')) return kEnter;
  return buf[0];
}

// One line is one key when the answers come from a pipe or a file.
int read_line_key(std::FILE* in) {
  int c = std::getc(in);
  if (c == EOF) return -1;
  const int first = c;
  bool only_cr = true;
  while (c != '\n' && c != EOF) {
    if (c != '\r') only_cr = false;
    c = std::getc(in);
  }
  return only_cr || first == '\n' ? kEnter : first;
}

void drop_line(std::FILE* in, int c) {
  while (c != '\n' && c != EOF) c = std::getc(in);
}

int skip_space(std::FILE* in) {
  int c;
  do c = std::getc(in);
  while (c != EOF && std::isspace(c));
  return c;
}

}  // namespace

void console_init() {
  const char* mode = std::getenv("MORVANE_CONSOLE");
  if (mode && (std::strcmp(mode, "cp866") == 0 || std::strcmp(mode, "utf8") == 0)) {
    console.out_utf8 = console.err_utf8 = std::strcmp(mode, "utf8") == 0;
  } else {
    std::setlocale(LC_CTYPE, "");
    const bool utf8_locale = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");
    console.out_utf8 = utf8_locale && is_tty(console.out);
    console.err_utf8 = utf8_locale && is_tty(console.err);
  }
  console.out_tty = is_tty(console.out);
  console.err_tty = is_tty(console.err);
}

void say(const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  write_text(console.out, console.out_utf8, format(fmt, ap));
  va_end(ap);
}

void say_err(const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  std::fflush(console.out);
  write_text(console.err, console.err_utf8, format(fmt, ap));
  va_end(ap);
}

void say_text(const char* text) { write_text(console.out, console.out_utf8, text); }

int flush_console() {
  errno = 0;
  note_result(console.out, std::fflush(console.out) == 0 && !std::ferror(console.out));
  std::fflush(console.err);
  return console.out_error;
}

void end_terminal_line() {
  if (console.out_tty && last_on_terminal != '\n') write_text(console.out, false, "\n");
}

void clear_screen() { write_text(console.out, false, console.out_tty ? "\x1b[H\x1b[2J" : "\f"); }

void cursor_back5() { write_text(console.out, false, "\b\b\b\b\b"); }

int read_key() {
  flush_console();
  if (is_tty(console.in)) return read_terminal_key(::fileno(console.in));
  return read_line_key(console.in);
}

NumberAnswer read_number() {
  flush_console();
  int c = skip_space(console.in);
  if (c == EOF) return {Answer::end, 0};
  const bool negative = c == '-';
  if (c == '-' || c == '+') c = std::getc(console.in);
  NumberAnswer a{Answer::bad, 0};
  bool digits = false, too_big = false;
  unsigned long long v = 0;
  while (c != EOF && std::isdigit(c)) {
    digits = true;
    if (v > (9'223'372'036'854'775'807ULL - static_cast<unsigned>(c - '0')) / 10) too_big = true;
    if (!too_big) v = v * 10 + static_cast<unsigned>(c - '0');
    c = std::getc(console.in);
  }
  if (digits && !too_big) {
    a.status = Answer::ok;
    a.value = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
  }
  drop_line(console.in, c);
  return a;
}

std::optional<std::string> read_word() {
  flush_console();
  int c = skip_space(console.in);
  if (c == EOF) return std::nullopt;
  std::string word;
  while (c != EOF && !std::isspace(c)) {
    word.push_back(static_cast<char>(c));
    c = std::getc(console.in);
  }
  drop_line(console.in, c);
  return word;
}

void restore_terminal() {
  const int fd = raw_fd;
  if (fd < 0) return;
  ::tcsetattr(fd, TCSANOW, &saved_mode);
  raw_fd = -1;
}

void leave_key_mode() {
  const int fd = raw_fd;
  if (fd >= 0) ::tcsetattr(fd, TCSANOW, &saved_mode);
}

void enter_key_mode() {
  const int fd = raw_fd;
  if (fd >= 0) ::tcsetattr(fd, TCSANOW, &key_mode);
}

}  // namespace morvane
