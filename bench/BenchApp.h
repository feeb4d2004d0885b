#pragma once
// The game the frame benchmarks draw: seeded, with its progress in memory,
// drawn offscreen by the software renderer at a given size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/game/GameApp.h"
#include "engine/Prefs.h"

namespace bench {

// The game opened offscreen at width x height pixels; null (and the
// benchmark skipped with the reason) when the window backend cannot start.
inline std::unique_ptr<GameApp> OpenOffscreenGame(benchmark::State& state, int width, int height) {
  GameOptions options;
  options.seedGiven = true;
  options.seed = 5;
  auto app = std::make_unique<GameApp>(options, std::make_unique<MemoryPrefs>());
  std::string error;
  if (!app->OpenOffscreen(width, height, error)) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  return app;
}

}  // namespace bench
