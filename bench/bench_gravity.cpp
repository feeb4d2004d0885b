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

#include "BenchBoards.h"
#include "content/HeadlessBoard.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"

namespace {

void Passes(benchmark::State& state, bool walk) {
  const SaveableMap map = bench::BoardAfterMatch();
  std::optional<HeadlessBoard> board;
  for (auto _ : state) {
    state.PauseTiming();
    board.reset();
    board.emplace(map);
    board->grid().lookupByWalk = walk;
    state.ResumeTiming();
    benchmark::DoNotOptimize(bench::OrderedFourPasses(board->grid()));
  }
}

void BM_OrderedPasses(benchmark::State& state) { Passes(state, false); }
void BM_OrderedPassesWalk(benchmark::State& state) { Passes(state, true); }

void BM_OrderedGravityStep(benchmark::State& state) {
  const SaveableMap map = bench::BoardAfterMatch();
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
