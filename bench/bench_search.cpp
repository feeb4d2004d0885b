// Move search and the dead-board fallback on an 18 x 12 board.
#include <benchmark/benchmark.h>

#include "BenchBoards.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {
constexpr int kW = 18, kH = 12;

// The dead boards: 0 two pictures in a checkerboard, 18 wide; 1 the shared
// board of eight pictures, 12 wide and 18 high. Both inside a rim of blocks.
SaveableMap DeadBoard(int64_t which) {
  return which == 0 ? bench::DeadBoardMap(kW, kH) : MapFromRows(bench::DeadBoardRows());
}

// One call of the settling step at its bound on a dead board: the failed
// search and the deliberate deal of a joinable pair. The goal is under 1 ms.
void BM_DeadBoardFallback(benchmark::State& state) {
  const SaveableMap map = DeadBoard(state.range(0));
  HeadlessBoard board(map);
  GameGridManager& g = board.grid();
  if (!g.GetCoupleCanMatch(false).empty()) state.SkipWithError("the dead board has a pair");
  Random::InitState(1);
  for (auto _ : state) {
    state.PauseTiming();
    bench::RestoreBoard(g, map);
    g.deadBoardReshuffles = g.maxRandomReshuffles;
    state.ResumeTiming();
    benchmark::DoNotOptimize(g.FindMoveOrReshuffle());
  }
}
BENCHMARK(BM_DeadBoardFallback)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The deal alone.
void BM_DealJoinablePair(benchmark::State& state) {
  const SaveableMap map = bench::DeadBoardMap(kW, kH);
  HeadlessBoard board(map);
  GameGridManager& g = board.grid();
  Random::InitState(1);
  for (auto _ : state) {
    state.PauseTiming();
    bench::RestoreBoard(g, map);
    state.ResumeTiming();
    benchmark::DoNotOptimize(g.DealJoinablePair());
  }
}
BENCHMARK(BM_DealJoinablePair)->Unit(benchmark::kMicrosecond);

// The whole dead-board loop, every random reshuffle up to the bound included.
void BM_DeadBoardWholeLoop(benchmark::State& state) {
  const SaveableMap map = DeadBoard(state.range(0));
  HeadlessBoard board(map);
  GameGridManager& g = board.grid();
  Random::InitState(1);
  for (auto _ : state) {
    state.PauseTiming();
    bench::RestoreBoard(g, map);
    state.ResumeTiming();
    benchmark::DoNotOptimize(bench::SearchMoveWithShuffling(g));
  }
}
BENCHMARK(BM_DeadBoardWholeLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The move search with shuffling that follows a settle, on boards in play:
// arg 0 the pictures in the level, arg 1 the pairs already matched.
void BM_MoveSearchAfterSettle(benchmark::State& state) {
  const SaveableMap map = bench::PlayedBoardMap(kW, kH, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                         GravityDirection::Orderable_LeftUp_Right);
  HeadlessBoard board(map);
  GameGridManager& g = board.grid();
  Random::InitState(1);
  for (auto _ : state) {
    state.PauseTiming();
    bench::RestoreBoard(g, map);
    state.ResumeTiming();
    benchmark::DoNotOptimize(bench::SearchMoveWithShuffling(g));
  }
}
BENCHMARK(BM_MoveSearchAfterSettle)
    ->Args({5, 0})
    ->Args({5, 40})
    ->Args({20, 40})
    ->Args({36, 70})
    ->Unit(benchmark::kMicrosecond);
}  // namespace
