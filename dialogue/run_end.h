// Ending a run: the exit statuses and the one place that writes an error report and
// decides the status. A run ends by throwing RunEnd, which run() turns into its status.
#pragma once

namespace morvane {

inline constexpr int kStatusOk = 0;
inline constexpr int kStatusUsage = 48;     // bad command line (usage screen or message)
inline constexpr int kStatusSameFile = 50;  // the result file is the source file
inline constexpr int kStatusNoInput = 51;   // the answers ended where one was needed
inline constexpr int kStatusIo = 52;        // a read or write failed during the run
inline constexpr int kStatusOpen = 53;      // a file could not be opened or created

struct RunEnd {
  int status;
};

// Ends the run with the status, writing nothing.
[[noreturn]] void end_run(int status);

// Writes "message: <text of errno_value>\n" to the error stream; the run goes on.
void report(const char* message, int errno_value);

// Writes "message: <text of errno_value>\n" to the error stream and ends the run.
[[noreturn]] void fail(const char* message, int errno_value, int status);

// Writes "message\n" to the error stream and ends the run.
[[noreturn]] void fail(const char* message, int status);

// Ends the run with a report when a read of the source failed.
void check_source();

}  // namespace morvane
