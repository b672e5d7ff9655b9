// What a run asks of the system besides files: how many processors it may use, and
// whether a descriptor is a terminal and how wide it is.
#pragma once

namespace morvane {

// The processors this process may run on (at least 1).
int cpu_count();

// True when the descriptor is a terminal.
bool is_terminal(int fd);

// The width in columns of the terminal on the descriptor, read afresh at every call (it
// changes when the window does); 0 when the descriptor is no terminal or it does not say.
int terminal_columns(int fd);

inline constexpr int kStandardInput = 0, kStandardOutput = 1, kStandardError = 2;

}  // namespace morvane
