// Runs numbered tasks on a few threads; each task writes only its own result slot, so
// the results do not depend on how many threads ran them or in which order.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace morvane::ngram {

// Calls task(i) for i = 0 .. count - 1 on up to `threads` threads and waits for all.
inline void run_tasks(int count, int threads, const std::function<void(int)>& task) {
  threads = std::max(1, std::min(threads, count));
  if (threads == 1) {
    for (int i = 0; i < count; ++i) task(i);
    return;
  }
  std::atomic<int> next{0};
  auto worker = [&] {
    for (int i; (i = next.fetch_add(1)) < count;) task(i);
  };
  std::vector<std::thread> pool;
  try {
    pool.reserve(static_cast<std::size_t>(threads - 1));
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  } catch (const std::exception&) {
    // No more threads to be had: those started and this one share the tasks.
  }
  try {
    worker();
  } catch (...) {
    next = count;  // the others stop after their task; the failure goes up once they have
    for (auto& t : pool) t.join();
    throw;
  }
  for (auto& t : pool) t.join();
}

}  // namespace morvane::ngram
