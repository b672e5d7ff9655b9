// The process around a run: its standard descriptors and the signals that stop or end it.
#pragma once

namespace morvane {

// Opens each of the descriptors 0, 1 and 2 that is closed on /dev/null, so that no file
// the run opens takes the place of standard input, output or the error stream.
void open_standard_descriptors();

// Installs the handlers of the signals that end a run (the terminal is put back and every
// temporary file removed, then the signal takes its course) and of the stop and continue
// of a job (the terminal in the user's mode while the program is stopped, the key wait's
// mode again when it goes on).
void watch_signals();

}  // namespace morvane
