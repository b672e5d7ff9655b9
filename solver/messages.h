// Messages on the error stream, each one line starting with the program's name.
#pragma once

#include <string>

namespace morvane::solver {

inline constexpr const char* kProgram = "morvane-solve";

// "morvane-solve: <message>" and a line end, to the error stream.
void complain(const std::string& message);

// A usage error: the message, then the pointer to --help.
void usage_error(const std::string& message);

// The text of errno value `error`.
std::string error_text(int error);

// A file name in quotes, for messages.
std::string in_quotes(const std::string& name);

}  // namespace morvane::solver
