// The progress line.
#include "solver/progress.h"

#include <cstdio>
#include <string>

#include "platform/atomic_file.h"
#include "platform/system.h"

namespace morvane::solver {

void ProgressLine::update(const ngram::Progress& p) {
  if (!on_) return;
  const auto now = std::chrono::steady_clock::now();
  if (shown_ && now - last_ < std::chrono::milliseconds(200)) return;
  last_ = now;
  char text[160];
  int n;
  if (p.best_score != 0)
    n = std::snprintf(text, sizeof text, "morvane-solve: key length %d, best %.3f nats a letter, %.0f%% done, %.1f s",
                      p.key_len, p.best_score, p.done * 100, p.elapsed);
  else
    n = std::snprintf(text, sizeof text, "morvane-solve: key length %d, %.0f%% done, %.1f s", p.key_len,
                      p.done * 100, p.elapsed);
  if (n < 0) return;
  const auto len = static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n) : sizeof text - 1;
  // Blanks cover what is left of a longer line before: no terminal escapes, so that a
  // pipe (with --progress) gets plain text.
  std::string line = "\r" + std::string(text, len);
  if (width_ > len) line += std::string(width_ - len, ' ');
  width_ = len;
  shown_ = true;
  (void)write_all(kStandardError, line);
}

void ProgressLine::clear() {
  if (!on_ || !shown_) return;
  (void)write_all(kStandardError, terminal_ ? "\r" + std::string(width_, ' ') + "\r" : std::string("\n"));
  shown_ = false;
  width_ = 0;
}

}  // namespace morvane::solver
