// The text console: code page 866 output, converted to UTF-8 where the console wants it,
// one key read without echo, typed numbers and words, clearing the screen and the cursor
// step of progress lines. Every answer comes from console.in; texts go to console.out and
// console.err.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>

namespace morvane {

inline constexpr int kEnter = 13;  // the key code of Enter

// The console's streams and how each takes text. Tests point the streams at memory.
struct Console {
  std::FILE* in = stdin;    // answers
  std::FILE* out = stdout;  // the dialogue
  std::FILE* err = stderr;  // error reports
  bool out_utf8 = false;    // out takes UTF-8 instead of code page 866
  bool err_utf8 = false;    // err takes UTF-8 instead of code page 866
  bool out_tty = false;     // out is a terminal (screen clearing by escape codes)
  bool err_tty = false;     // err is a terminal
  int out_error = 0;        // errno of the first write to out that failed, 0 if none
};

// The one console of the program.
extern Console console;

// Decides for console.out and console.err whether they take code page 866 or UTF-8, from
// MORVANE_CONSOLE (cp866 or utf8) or else from the terminal and the locale.
void console_init();

// Formatted text (a code page 866 format and arguments) to standard output.
void say(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A fixed code page 866 text to standard output, as it stands.
void say_text(const char* text);

// Formatted text to the error stream.
void say_err(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Ends the line on the terminal of standard output when the last text written to a
// terminal left the cursor within a line, so that what comes next (the shell's prompt)
// starts a line of its own; nothing on a pipe or a file.
void end_terminal_line();

void clear_screen();

// Moves the cursor 5 columns to the left on its row.
void cursor_back5();

// Reads one key without echo: kEnter for Enter, otherwise the key's first byte, or -1
// at the end of input (which is not Enter).
int read_key();

enum class Answer { ok, bad, end };  // a typed value, something else, the end of input

struct NumberAnswer {
  Answer status = Answer::end;
  long long value = 0;
};

// Reads one decimal number as "%d" would, then drops the rest of the line.
NumberAnswer read_number();

// Reads one blank-delimited word as "%s" would, then drops the rest of the line; the
// bytes as typed. Empty at the end of input.
std::optional<std::string> read_word();

// Writes out what the console holds; the errno of the first write to standard output that
// failed, or 0.
int flush_console();

// Puts the terminal back in the mode it had before a key read changed it. Safe in a
// signal handler, as are the two below.
void restore_terminal();

// During a key wait: the terminal in the user's mode while the program is stopped, and
// in the key's mode again when it goes on.
void leave_key_mode();
void enter_key_mode();

}  // namespace morvane
