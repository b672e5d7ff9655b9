// What a run asks of the system besides files: how many processors it may use, and
// whether a descriptor is a terminal.
#pragma once

namespace morvane {

// The processors this process may run on (at least 1).
int cpu_count();

// True when the descriptor is a terminal.
bool is_terminal(int fd);

inline constexpr int kStandardInput = 0, kStandardOutput = 1, kStandardError = 2;

}  // namespace morvane
