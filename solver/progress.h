// The progress line on the error stream: the share of the planned work done, the time,
// the key length being searched and the best score so far, rewritten in place a few
// times a second (the time ticks while a long step runs), cut to the terminal's width.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "ngram/solver.h"

namespace morvane::solver {

// The line's text for the engine's progress, in the user's language (UTF-8).
std::string progress_text(const ngram::Progress& p);

// The first `columns` characters of UTF-8 text (all of it when it is shorter), cut
// between characters.
std::string first_columns(const std::string& utf8, std::size_t columns);

// The characters of UTF-8 text.
std::size_t characters(const std::string& utf8);

class ProgressLine {
 public:
  // `on`: show it at all; `terminal`: the error stream is one, so the line is cut to its
  // width and blanked at the end (on a pipe it is ended with a line feed instead).
  // A line is shown at once.
  ProgressLine(bool on, bool terminal);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Takes the engine's progress; it is shown at the next tick. The share done and the
  // best score shown never fall.
  void update(const ngram::Progress& p);
  // Shows the work as done and ends the line, so that the summary starts on a clean one.
  void clear();

 private:
  void tick();
  void draw();  // with mutex_ held

  bool on_;
  bool terminal_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool shown_ = false;
  std::size_t width_ = 0;  // characters of the line now shown
  ngram::Progress latest_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::thread ticker_;
};

}  // namespace morvane::solver
