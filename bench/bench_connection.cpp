// The connection rule and the failing full move search on the largest board,
// with the grid index and with the walk of the cell list as the baseline.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "BenchBoards.h"
#include "game/board/Node.h"

namespace {
void BM_CheckMatchAroundTheRing(benchmark::State& state) {
  HeadlessBoard board(MapFromRows(bench::RingPairRows()));
  GameGridManager& grid = board.grid();
  grid.lookupByWalk = state.range(0) == 1;
  Node* a = board.At(1, 1);
  Node* b = board.At(1, bench::kHeight - 2);
  if (!grid.CheckMatch(a, b) || grid.listPosConnect.size() != 4) state.SkipWithError("the pair must join around the ring");
  for (auto _ : state) benchmark::DoNotOptimize(grid.CheckMatch(a, b));
  state.SetLabel(grid.lookupByWalk ? "literal walk" : "grid index");
}
BENCHMARK(BM_CheckMatchAroundTheRing)->Arg(0)->Arg(1);

// Every pair in the order the search tests them; none joins.
void BM_FullSearchNoPair(benchmark::State& state) {
  HeadlessBoard board(MapFromRows(bench::DeadBoardRows()));
  GameGridManager& grid = board.grid();
  grid.lookupByWalk = state.range(0) == 1;
  int64_t tested = 0;
  for (auto _ : state) {
    Node* found = nullptr;
    const auto groups = grid.GroupActiveItemsByType();
    for (Node* a : grid.GetListActiveItem()) {
      // The baseline takes each partner list as the rule states it.
      const std::vector<Node*> partners = grid.lookupByWalk ? grid.GetListActiveItemByType(a->type) : groups[a->type];
      for (Node* b : partners) {
        if (b == a) continue;
        ++tested;
        if (grid.CheckMatch(a, b)) found = b;
      }
    }
    if (found) state.SkipWithError("the dead board must have no pair");
    benchmark::DoNotOptimize(found);
  }
  state.counters["checks"] = benchmark::Counter(static_cast<double>(tested) / state.iterations());
  state.SetLabel(grid.lookupByWalk ? "literal walk" : "grid index");
}
BENCHMARK(BM_FullSearchNoPair)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace
