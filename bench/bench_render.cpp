// One frame of the window backend, offscreen with the software renderer: the
// largest board of the catalogue a moment after a match (the pair sliding
// along its path, coins flying), at 540 x 960 and at 1080 x 1920. The scene
// is frozen; each iteration collects the draw list and draws it.
#include <benchmark/benchmark.h>

#include "app/game/GameApp.h"
#include "app/screens/ScreenStates.h"
#include "engine/Prefs.h"
#include "game/flow/LevelManager.h"

namespace {
void BM_FrameLargestBoardMidSlide(benchmark::State& state) {
  GameOptions options;
  options.seedGiven = true;
  options.seed = 5;
  GameApp app(options, std::make_unique<MemoryPrefs>());
  std::string error;
  if (!app.OpenOffscreen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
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
BENCHMARK(BM_FrameLargestBoardMidSlide)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);
}  // namespace
