// Messages on the error stream, each one line starting with the program's name. Every
// message, the summary and the progress line are made in UTF-8 and written here, in the
// one place that converts them to the terminal's character set.
#pragma once

#include <string>
#include <string_view>

#include "solver/encoding.h"

namespace morvane::solver {

inline constexpr const char* kProgram = "morvane-solve";

// UTF-8 text in the character set of the user's locale (UTF-8 under the C locale); a
// character that set lacks is written as a look-alike where there is one, else as '?'.
std::string to_terminal(std::string_view utf8);

// The encoding of the user's locale when it is one of the four, else UTF-8.
Encoding terminal_encoding();

// Writes UTF-8 text to the error stream in the locale's character set, as it is otherwise.
void say(std::string_view utf8);

// "morvane-solve: <message>" and a line end, to the error stream (the message in UTF-8).
void complain(const std::string& message);

// A usage error: the message, then the pointer to --help.
void usage_error(const std::string& message);

// The text of errno value `error`, in UTF-8.
std::string error_text(int error);

// A file name in quotes, for messages.
std::string in_quotes(const std::string& name);

}  // namespace morvane::solver
