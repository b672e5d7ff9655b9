// The progress line on the error stream: the key length being tried, the best score so
// far and the time, rewritten in place with a carriage return, at most a few times a second.
#pragma once

#include <chrono>
#include <cstddef>

#include "ngram/solver.h"

namespace morvane::solver {

class ProgressLine {
 public:
  // `on`: show it at all; `terminal`: the error stream is one, so the line is blanked at
  // the end (on a pipe it is ended with a line feed instead).
  ProgressLine(bool on, bool terminal) : on_(on), terminal_(terminal) {}
  // Shows the engine's progress (throttled).
  void update(const ngram::Progress& p);
  // Ends the line, so that the summary starts on a clean one.
  void clear();

 private:
  bool on_;
  bool terminal_;
  std::size_t width_ = 0;  // characters of the line now shown
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace morvane::solver
