// A frame of a scene where nothing changes allocates nothing: this test
// program counts every operator new while frames run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/game/GameApp.h"
#include "app/screens/ScreenStates.h"
#include "engine/Prefs.h"
#include "game/flow/GameManager.h"

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};
}  // namespace

// Plain malloc/free underneath, so the matching is exact (GCC cannot see
// through replaced global operators and warns all the same).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

long AllocationsDuring(const std::function<void()>& fn) {
  g_allocations = 0;
  g_counting = true;
  fn();
  g_counting = false;
  return g_allocations.load();
}

TEST(FrameAllocationTest, AFrameOfAnUnchangingSceneAllocatesNothing) {
  GameOptions options;
  options.seedGiven = true;
  options.seed = 3;
  GameApp app(options, std::make_unique<MemoryPrefs>());
  std::string error;
  ASSERT_TRUE(app.OpenOffscreen(540, 960, error)) << error;
  // A level in play, then paused: its clock stops and nothing moves.
  app.Game().game->InitLevel(1, false);
  Advance(app, 1.0f);
  app.Game().game->OnPause();
  Advance(app, 1.0f);

  // The counter counts.
  EXPECT_GT(AllocationsDuring([] { std::vector<int> v(8); }), 0);

  const long frames = AllocationsDuring([&] {
    for (int i = 0; i < 30; ++i) app.Backend().Frame(1.0f / 60.0f);
  });
  EXPECT_EQ(frames, 0) << "allocations in 30 unchanged frames";
  // Drawing the same list again (an exposed window) allocates nothing either.
  const long redraw = AllocationsDuring([&] { app.Backend().Renderer().Draw(); });
  EXPECT_EQ(redraw, 0);
}

}  // namespace
