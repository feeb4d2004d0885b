// A frame of a scene where nothing changes allocates nothing: this test
// program counts every operator new, and every allocation SDL makes through
// its own allocator, while frames run and while the frame is drawn again.
// (Not built under the address sanitizer, which replaces the allocator.)
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "app/game/GameApp.h"
#include "app/screens/ScreenStates.h"
#include "engine/Prefs.h"
#include "game/flow/GameManager.h"
#include "game/ui/UiManager.h"

namespace {
std::atomic<long> g_cppAllocations{0};
std::atomic<long> g_sdlAllocations{0};
std::atomic<bool> g_counting{false};

void Count(std::atomic<long>& counter) {
  if (g_counting.load(std::memory_order_relaxed)) counter.fetch_add(1, std::memory_order_relaxed);
}

// SDL's allocations go through these; the originals do the work, so memory
// taken before they were installed is freed correctly.
SDL_malloc_func g_malloc;
SDL_calloc_func g_calloc;
SDL_realloc_func g_realloc;
SDL_free_func g_free;
void* CountingMalloc(size_t n) {
  Count(g_sdlAllocations);
  return g_malloc(n);
}
void* CountingCalloc(size_t n, size_t size) {
  Count(g_sdlAllocations);
  return g_calloc(n, size);
}
void* CountingRealloc(void* p, size_t n) {
  Count(g_sdlAllocations);
  return g_realloc(p, n);
}
void CountingFree(void* p) { g_free(p); }

const bool g_sdlCounted = [] {
  SDL_GetOriginalMemoryFunctions(&g_malloc, &g_calloc, &g_realloc, &g_free);
  return SDL_SetMemoryFunctions(CountingMalloc, CountingCalloc, CountingRealloc, CountingFree) == 0;
}();
}  // namespace

// Plain malloc/free underneath, so the matching is exact (GCC cannot see
// through replaced global operators and warns all the same).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  Count(g_cppAllocations);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Counts {
  long cpp = 0, sdl = 0;
};

Counts AllocationsDuring(const std::function<void()>& fn) {
  g_cppAllocations = 0;
  g_sdlAllocations = 0;
  g_counting = true;
  fn();
  g_counting = false;
  return {g_cppAllocations.load(), g_sdlAllocations.load()};
}

struct StillScene {
  const char* name;
  std::function<void(GameApp&)> reach;
};
void PrintTo(const StillScene& s, std::ostream* os) { *os << s.name; }

class FrameAllocationTest : public ::testing::TestWithParam<StillScene> {};

TEST_P(FrameAllocationTest, AFrameOfAnUnchangingSceneAllocatesNothing) {
  ASSERT_TRUE(g_sdlCounted);
  GameOptions options;
  options.seedGiven = true;
  options.seed = 3;
  GameApp app(options, std::make_unique<MemoryPrefs>());
  std::string error;
  ASSERT_TRUE(app.OpenOffscreen(540, 960, error)) << error;
  GetParam().reach(app);
  // Settled: opening animations are over, every picture and text is cached.
  Advance(app, 1.0f);

  // The counters count.
  EXPECT_GT(AllocationsDuring([] { std::vector<int> v(8); }).cpp, 0);
  EXPECT_GT(AllocationsDuring([] { SDL_free(SDL_malloc(8)); }).sdl, 0);

  const Counts frames = AllocationsDuring([&] {
    for (int i = 0; i < 30; ++i) app.Backend().Frame(1.0f / 60.0f);
  });
  EXPECT_EQ(frames.cpp, 0) << "operator new in 30 unchanged frames";
  EXPECT_EQ(frames.sdl, 0) << "SDL allocations in 30 unchanged frames";
  // Drawing the same list again, down to the pixels (an exposed window),
  // allocates nothing of ours either, once a first redraw has kept the
  // scaled sizes. (SDL's own blitter may still take a few bytes here.)
  auto redraw = [&] {
    app.Backend().Renderer().Draw();
    SDL_RenderFlush(app.Backend().Renderer().Renderer());
  };
  redraw();
  EXPECT_EQ(AllocationsDuring(redraw).cpp, 0);
  EXPECT_GT(app.Backend().Renderer().CommandCount(), 10u) << "the scene draws something";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, FrameAllocationTest,
    ::testing::Values(StillScene{"HomeAtStart", [](GameApp&) {}},
                      // A level in play, then paused: its clock stops and nothing moves.
                      StillScene{"PausedLevel",
                                 [](GameApp& app) {
                                   StartLevel(app, 1);
                                   app.Game().game->OnPause();
                                 }},
                      StillScene{"LevelSelection",
                                 [](GameApp& app) {
                                   app.Backend().Frame(0);
                                   app.Game().ui->OpenScreen(app.Game().ui->selectLevelScreen, std::nullopt, true);
                                 }}),
    [](const ::testing::TestParamInfo<StillScene>& p) { return std::string(p.param.name); });

}  // namespace
