/*
 * Collects closures from any thread under a mutex and runs them in posting order on the thread
 * that calls Drain.
 */
#include "engine/MainThreadQueue.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_pending;
std::atomic<void (*)()> g_wake{nullptr};
}  // namespace

namespace MainThreadQueue {
void Post(std::function<void()> work) {
  {
    std::lock_guard lock(g_mutex);
    g_pending.push_back(std::move(work));
  }
  if (void (*wake)() = g_wake.load()) wake();
}

void SetWakeHook(void (*wake)()) { g_wake.store(wake); }

bool Pending() {
  std::lock_guard lock(g_mutex);
  return !g_pending.empty();
}

void Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(g_mutex);
    // Swapping empties the queue under the lock and lets the work run outside it, so a closure may
    // itself call Post; what it posts waits for the next Drain.
    batch.swap(g_pending);
  }
  for (auto& work : batch) work();
}
}  // namespace MainThreadQueue
