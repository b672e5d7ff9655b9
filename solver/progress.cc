// The progress line: the engine's progress kept under a lock, drawn by a ticker thread
// about five times a second.
#include "solver/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/messages_locale.h"
#include "platform/system.h"
#include "solver/messages.h"

namespace morvane::solver {

namespace {

constexpr auto kTick = std::chrono::milliseconds(200);

std::string fixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

// A UTF-8 continuation byte.
bool continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string progress_text(const ngram::Progress& p) {
  // The share done and the time first: a narrow terminal cuts the line's end.
  const std::string len = std::to_string(p.key_len), step = std::to_string(p.step), steps = std::to_string(p.steps);
  const std::string done = fixed(std::floor(p.done * 100), 0), time = fixed(p.elapsed, 1);
  if (p.key_len == 0) return fill(tr("%1: %2%% done, %3 s"), {kProgram, done, time});
  if (p.best_score == 0)
    return fill(p.words ? tr("%1: %2%% done, %3 s, key length %4 (search %5 of %6, the dictionary's words)")
                        : tr("%1: %2%% done, %3 s, key length %4 (search %5 of %6)"),
                {kProgram, done, time, len, step, steps});
  return fill(p.words ? tr("%1: %2%% done, %3 s, key length %4 (search %5 of %6, the dictionary's words), "
                           "best %7 nats a letter")
                      : tr("%1: %2%% done, %3 s, key length %4 (search %5 of %6), best %7 nats a letter"),
              {kProgram, done, time, len, step, steps, fixed(p.best_score, 3)});
}

std::size_t characters(const std::string& utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return !continues(c); }));
}

std::string first_columns(const std::string& utf8, std::size_t columns) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i)
    if (!continues(utf8[i]) && seen++ == columns) return utf8.substr(0, i);
  return utf8;
}

ProgressLine::ProgressLine(bool on, bool terminal) : on_(on), terminal_(terminal) {
  if (!on_) return;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    draw();
  }
  ticker_ = std::thread([this] { tick(); });
}

ProgressLine::~ProgressLine() { clear(); }

void ProgressLine::update(const ngram::Progress& p) {
  if (!on_) return;
  const std::lock_guard<std::mutex> hold(mutex_);
  const double best = latest_.best_score == 0 ? p.best_score : std::max(latest_.best_score, p.best_score);
  const double done = std::max(latest_.done, p.done);
  latest_ = p;
  latest_.best_score = best;
  latest_.done = done;
}

void ProgressLine::tick() {
  std::unique_lock<std::mutex> hold(mutex_);
  while (!wake_.wait_for(hold, kTick, [this] { return stop_; })) draw();
}

void ProgressLine::draw() {
  ngram::Progress p = latest_;
  p.elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  std::string text = progress_text(p);
  // Cut to one column less than the terminal has, so that the line never wraps (a
  // terminal moves to the next line on writing its last column).
  const int columns = terminal_ ? terminal_columns(kStandardError) : 0;
  const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
  if (room > 0) text = first_columns(text, room);
  const std::size_t len = characters(text);
  // Blanks cover what is left of a longer line before: no terminal escapes, so that a
  // pipe (with --progress) gets plain text.
  std::size_t cover = std::max(width_, len);
  if (room > 0) cover = std::min(cover, room);
  say("\r" + text + std::string(cover - len, ' '));
  width_ = len;
  shown_ = true;
}

void ProgressLine::clear() {
  if (!on_) return;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (ticker_.joinable()) ticker_.join();
  const std::lock_guard<std::mutex> hold(mutex_);
  if (!shown_) return;
  if (latest_.key_len > 0) {
    latest_.done = 1;
    draw();
  }
  if (terminal_) {
    const int columns = terminal_columns(kStandardError);
    const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : width_;
    say("\r" + std::string(std::min(width_, room), ' ') + "\r");
  } else {
    say("\n");
  }
  shown_ = false;
  width_ = 0;
}

}  // namespace morvane::solver
