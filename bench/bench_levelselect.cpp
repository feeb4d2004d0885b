// One frame of the level selection while it scrolls, over the catalogue of
// 200 levels in chapters (repeated up to 200 were it shorter), offscreen with the
// software renderer at 540 x 960 and 1080 x 1920: the scene's frame and the
// draw, as the window does it. The budget is a 60 Hz frame, 16.7 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchApp.h"
#include "app/screens/ScreenStates.h"
#include "engine/Visuals.h"
#include "game/flow/LevelManager.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/UiManager.h"

namespace {
void BM_FrameLevelSelectScrolling200(benchmark::State& state) {
  auto game = bench::OpenOffscreenGame(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!game) return;
  GameApp& app = *game;
  LevelManager* levels = app.Game().levels;
  levels->GetAllLevel();  // the catalogue is read when first needed
  auto& list = levels->listLevelData;
  const size_t shipped = list.size();
  if (shipped == 0) {
    state.SkipWithError("no level in the catalogue");
    return;
  }
  for (size_t i = shipped; i < 200; ++i) list.push_back(list[i % shipped]);
  for (int lv = 1; lv < 150; ++lv) {
    FinishLevelData record;
    record.star = 1 + lv % 3;
    record.bestScore = 50 + lv;
    levels->SaveLevelFinishedData(lv, record);
  }
  levels->SaveCurrentLevel(150);
  Advance(app, 0.5f);
  TapButton(app, "HomeScreen", "LevelsButton");
  Advance(app, 0.5f);
  auto* select = dynamic_cast<SelectLevelScreen*>(app.Game().ui->selectLevelScreen);
  if (!select || !select->scroll || select->listLevelItem.size() != 200) {
    state.SkipWithError("the level selection did not open on 200 levels");
    return;
  }
  ScrollView* scroll = select->scroll;
  sdl::App& backend = app.Backend();
  float step = 24;  // canvas units a frame: a brisk fling
  // The slowest frames too: a chapter coming into view must not stutter.
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (scroll->offset() + step > scroll->MaxOffset() || scroll->offset() + step < 0) step = -step;
    scroll->ScrollBy(step);
    backend.Frame(1.0f / 60);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  char worst[96] = "";
  if (!times.empty())
    std::snprintf(worst, sizeof worst, ", slowest 1%% %.1f ms, slowest %.1f ms", times[times.size() * 99 / 100],
                  times.back());
  state.SetLabel("200 levels, " + std::to_string(backend.Renderer().CommandCount()) + " draws" + worst);
}
BENCHMARK(BM_FrameLevelSelectScrolling200)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);
}  // namespace
