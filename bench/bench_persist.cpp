// Saving progress: the snapshot of the largest board a catalogue holds
// (18 x 12) with its write to the SQLite store (goal: under 2 ms), and the
// catalogue's start-up with 40 levels that all have a record (goal: under
// 5 ms). Run: build/release/pathpair_bench --benchmark_filter=Persist
// --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/HeadlessBoard.h"
#include "engine/Prefs.h"
#include "engine/SqlitePrefs.h"
#include "game/flow/LevelManager.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 18;
constexpr int kHeight = 12;
constexpr int kLevels = 40;

// A temporary data directory with the SQLite store installed as Prefs.
class TempStore {
 public:
  TempStore() {
    std::string templ = (fs::temp_directory_path() / "pathpair-bench-XXXXXX").string();
    dir_ = ::mkdtemp(templ.data());
    previous_ = Prefs::Use(OpenPrefsStore(dir_));
  }
  ~TempStore() {
    Prefs::Use(std::move(previous_));
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Closes and reopens the store, as a new start of the game would.
  void Reopen() {
    Prefs::Use(nullptr);
    Prefs::Use(OpenPrefsStore(dir_));
  }

 private:
  fs::path dir_;
  std::unique_ptr<PrefsStore> previous_;
};

SaveableMap LargeMap() {
  std::vector<std::string> rows(kHeight, std::string(kWidth, '#'));
  int tile = 0;
  for (int r = 1; r < kHeight - 1; ++r)
    for (int c = 1; c < kWidth - 1; ++c) rows[r][c] = static_cast<char>('a' + (tile++ / 2) % 20);
  SaveableMap map = MapFromRows(rows, GravityDirection::Orderable_LeftUp_Right);
  map.levelID = 40;
  map.maxTime = 300;
  return map;
}

LevelManager* AddLevelManager(Scene& scene, int levels) {
  Scene::CreationBatch batch(scene);
  auto* lm = scene.CreateObject("LevelManager")->AddComponent<LevelManager>();
  for (int i = 0; i < levels; ++i) lm->listLevelData.push_back(std::make_shared<EditableData>());
  return lm;
}

void BM_PersistSnapshotLargeBoard(benchmark::State& state) {
  HeadlessBoard board(LargeMap());
  for (auto _ : state) {
    SaveableMap snapshot(board.grid().mapData, 187, board.grid().listNode, 412);
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_PersistSnapshotLargeBoard)->Unit(benchmark::kMicrosecond);

void BM_PersistSnapshotAndWriteLargeBoard(benchmark::State& state) {
  TempStore store;
  HeadlessBoard board(LargeMap());
  LevelManager* lm = AddLevelManager(board.scene(), kLevels);
  size_t bytes = 0;
  for (auto _ : state) {
    SaveableMap snapshot(board.grid().mapData, 187, board.grid().listNode, 412);
    lm->SaveLevelData(snapshot);
  }
  bytes = Prefs::GetString(LevelManager::KEY_CURRENT_LEVEL_DATA).size();
  state.counters["json_bytes"] = static_cast<double>(bytes);
  if (!lm->LoadLevelData()) state.SkipWithError("the written snapshot does not read back");
}
BENCHMARK(BM_PersistSnapshotAndWriteLargeBoard)->Unit(benchmark::kMicrosecond);

void StoreRecords() {
  for (int level = 1; level <= kLevels; ++level)
    Prefs::SetString(LevelManager::FinishedLevelKey(level), ToJson(FinishLevelData(level, 100 + level, 3)));
}

// The catalogue's creation on a store already open.
void BM_PersistCatalogueStartup(benchmark::State& state) {
  TempStore store;
  StoreRecords();
  Scene scene;
  LevelManager* lm = AddLevelManager(scene, kLevels);
  for (auto _ : state) {
    lm->onCreate();
    benchmark::DoNotOptimize(lm->GetCacheFinishData().data());
  }
  if (!lm->GetCacheFinishedData(kLevels)) state.SkipWithError("records were not cached");
}
BENCHMARK(BM_PersistCatalogueStartup)->Unit(benchmark::kMicrosecond);

// The same with the store opened just before, as at a real start.
void BM_PersistCatalogueStartupWithStoreOpen(benchmark::State& state) {
  TempStore store;
  StoreRecords();
  Scene scene;
  LevelManager* lm = AddLevelManager(scene, kLevels);
  for (auto _ : state) {
    store.Reopen();
    lm->onCreate();
    benchmark::DoNotOptimize(lm->GetCacheFinishData().data());
  }
  if (!lm->GetCacheFinishedData(kLevels)) state.SkipWithError("records were not cached");
}
BENCHMARK(BM_PersistCatalogueStartupWithStoreOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
