// One frame of the window backend, offscreen with the software renderer: the
// largest board of the catalogue a moment after a match (the pair sliding
// along its path, coins flying), at 540 x 960, 1080 x 1920 and 2160 x 3840.
// The scene is frozen; each iteration collects the draw list and draws it
// whole. The clock tick alone: a running level whose only change is the
// clock, drawn as the window draws it (only the damaged region).
#include <benchmark/benchmark.h>

#include "app/screens/ScreenStates.h"
#include "BenchApp.h"
#include "game/board/CooldownTimer.h"
#include "game/board/GameGridManager.h"
#include "game/flow/LevelManager.h"

namespace {
void BM_FrameLargestBoardMidSlide(benchmark::State& state) {
  auto game = bench::OpenOffscreenGame(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!game) return;
  GameApp& app = *game;
  const int level = LargestBoardMidSlide(app);
  if (level == 0) {
    state.SkipWithError("no joinable pair on the largest board");
    return;
  }
  sdl::App& backend = app.Backend();
  const sdl::Viewport vp = backend.CurrentViewport();
  SDL_Renderer* r = backend.Renderer().Renderer();
  for (auto _ : state) {
    backend.Renderer().Prepare(*app.Game().scene, vp);
    backend.Renderer().Draw();
    SDL_RenderFlush(r);
  }
  const auto& d = *app.Game().levels->listLevelData[static_cast<size_t>(level - 1)];
  state.SetLabel("level " + std::to_string(level) + " (" + std::to_string(d.width) + "x" + std::to_string(d.height) +
                 "), " + std::to_string(backend.Renderer().CommandCount()) + " draws");
}
BENCHMARK(BM_FrameLargestBoardMidSlide)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Args({2160, 3840})
    ->Unit(benchmark::kMillisecond);

// Level 30 at 1080 x 1920 with its clock running and nothing else moving:
// each iteration advances the clock by one visible step (a second, so the
// number changes too) and draws the frame as the backend does.
void BM_FrameClockTick(benchmark::State& state) {
  auto game = bench::OpenOffscreenGame(state, 1080, 1920);
  if (!game) return;
  GameApp& app = *game;
  StartLevel(app, 30);
  // The clock starts with the first match.
  TapFirstPair(app, true);
  Advance(app, 3.0f);
  CooldownTimer* clock = app.Game().grid->cooldownTimer;
  if (!clock || !clock->cooldown) {
    state.SkipWithError("no running clock on level 30");
    return;
  }
  sdl::SceneRenderer& renderer = app.Backend().Renderer();
  const sdl::Viewport vp = app.Backend().CurrentViewport();
  int64_t pixels = 0;
  for (auto _ : state) {
    clock->currentTime = std::max(clock->currentTime - 1.0f, 5.0f);
    clock->UpdateUI();
    renderer.Prepare(*app.Game().scene, vp);
    const SDL_Rect drawn = renderer.DrawChanges();
    SDL_RenderFlush(renderer.Renderer());
    pixels += static_cast<int64_t>(drawn.w) * drawn.h;
  }
  state.SetLabel(std::to_string(pixels / std::max<int64_t>(state.iterations(), 1)) + " pixels drawn a tick");
}
BENCHMARK(BM_FrameClockTick)->Unit(benchmark::kMillisecond);
}  // namespace
