// One whole settle after a match on an 18 x 12 board: the four passes of an
// ordered gravity rule, then the move search with shuffling until a pair is
// found. The frames the rule waits between passes are not work and are left
// out; building the board is not timed.
#include <benchmark/benchmark.h>

#include <optional>

#include "BenchBoards.h"
#include "engine/Random.h"

namespace {
void BM_SettleAfterMatch(benchmark::State& state) {
  const SaveableMap map = bench::BoardAfterMatch();
  std::optional<HeadlessBoard> board;
  Random::InitState(5);
  for (auto _ : state) {
    state.PauseTiming();
    board.reset();
    board.emplace(map);
    state.ResumeTiming();
    GameGridManager& g = board->grid();
    benchmark::DoNotOptimize(bench::OrderedFourPasses(g));
    if (bench::SearchMoveWithShuffling(g) != GameGridManager::MoveSearchStep::PairFound)
      state.SkipWithError("the settled board must leave a pair");
  }
}
BENCHMARK(BM_SettleAfterMatch)->Unit(benchmark::kMicrosecond);
}  // namespace
