// Gravity after a match on an 18 x 12 board in play, with the ordered rule
// Orderable_LeftUp_RightDown (four whole-board passes). Only the gravity part
// is timed; building the board is not.
//
//   BM_OrderedPasses        the four passes themselves, lookups by grid index
//   BM_OrderedPassesWalk    the same with lookups walking the cell list
//   BM_OrderedGravityStep   OnMoveMap as the move check runs it, ticked at
//                           60 frames a second until it ends (waits, tweens)
#include <benchmark/benchmark.h>

#include <optional>

#include "content/HeadlessBoard.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"

namespace {

constexpr int kWidth = 18;
constexpr int kHeight = 12;

// A level in progress: pictures in pairs, a few blocks, about a third of the
// tiles already matched away; then the pair just matched leaves two holes.
SaveableMap BoardAfterMatch() {
  std::vector<std::string> rows(kHeight, std::string(kWidth, '#'));
  for (int r = 1; r < kHeight - 1; ++r)
    for (int c = 1; c < kWidth - 1; ++c) {
      char& ch = rows[kHeight - 1 - r][c];
      const int i = c * 31 + r * 17;
      if (i % 23 == 0) ch = 'X';
      else if (i % 3 == 0) ch = '_';
      else ch = static_cast<char>('a' + (c + r) % 12);
    }
  rows[kHeight - 1 - 5][8] = '_';
  rows[kHeight - 1 - 6][11] = '_';
  return MapFromRows(rows, GravityDirection::Orderable_LeftUp_RightDown);
}

void RunPasses(GameGridManager& g) {
  const int mapWidth = g.mapData.width - 1, mapHeight = g.mapData.height - 1;
  float waited = 0;
  waited += g.ToLeft1(1, mapWidth, 1, -1, 0.2f);
  waited += g.ToTop1(mapHeight, 1, 1, -1, 0.2f);
  waited += g.ToRight1(mapWidth, 1, 1, -1, 0.2f);
  waited += g.ToBottom1(1, mapHeight, 1, -1, 0.2f);
  benchmark::DoNotOptimize(waited);
}

void Passes(benchmark::State& state, bool walk) {
  const SaveableMap map = BoardAfterMatch();
  std::optional<HeadlessBoard> board;
  for (auto _ : state) {
    state.PauseTiming();
    board.reset();
    board.emplace(map);
    board->grid().lookupByWalk = walk;
    state.ResumeTiming();
    RunPasses(board->grid());
  }
}

void BM_OrderedPasses(benchmark::State& state) { Passes(state, false); }
void BM_OrderedPassesWalk(benchmark::State& state) { Passes(state, true); }

void BM_OrderedGravityStep(benchmark::State& state) {
  const SaveableMap map = BoardAfterMatch();
  std::optional<HeadlessBoard> board;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    board.reset();
    board.emplace(map);
    state.ResumeTiming();
    GameGridManager& g = board->grid();
    RoutineHandle step = g.StartRoutine(g.OnMoveMap());
    for (frames = 0; !step->finished; ++frames) board->scene().Tick(1 / 60.f);
  }
  state.counters["frames"] = frames;
}

}  // namespace

BENCHMARK(BM_OrderedPasses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrderedPassesWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrderedGravityStep)->Unit(benchmark::kMicrosecond);
