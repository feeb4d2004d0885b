#include "engine/MainThreadQueue.h"

#include <mutex>
#include <vector>

namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_pending;
}  // namespace

namespace MainThreadQueue {
void Post(std::function<void()> work) {
  std::lock_guard lock(g_mutex);
  g_pending.push_back(std::move(work));
}

void Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(g_mutex);
    batch.swap(g_pending);
  }
  for (auto& work : batch) work();
}
}  // namespace MainThreadQueue
