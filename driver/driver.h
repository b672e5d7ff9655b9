// The entry point of a run: the command line, the usage screen, the source and result
// files, the letter count and one mode to its end.
#pragma once

namespace morvane {

// Runs the program on its command line with the streams set in g; returns the exit
// status instead of exiting, so that a run can also be driven from inside a process.
int run(int argc, char** argv);

// Prints the usage screen to standard output.
void show_usage();

}  // namespace morvane
