// The process around a run: its standard descriptors and the signals that stop or end it.
#pragma once

#include "platform/signals.h"

namespace morvane {

// Opens each of the descriptors 0, 1 and 2 that is closed on /dev/null, so that no file
// the run opens takes the place of standard input, output or the error stream.
void open_standard_descriptors();

// morvane's signals: those that end a run (the terminal is put back and every temporary
// file removed, then the signal takes its course), and the stop and continue of a job
// (the terminal in the user's mode while the program is stopped, the key wait's mode
// again when it goes on).
void watch_signals();

}  // namespace morvane
