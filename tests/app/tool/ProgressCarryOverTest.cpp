// A player's stored progress from the game of 45 levels goes on in the
// catalogue of 200: the same level numbers, the same records, and the board
// left in progress resumes as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content/GameScene.h"
#include "content/LevelCatalog.h"
#include "content/LevelFiles.h"
#include "engine/Json.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/SqlitePrefs.h"
#include "engine/Scene.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "support/ToolRun.h"

namespace {
namespace fs = std::filesystem;

struct Record {
  int level, bestScore, star;
  bool operator==(const Record&) const = default;
};

// The store is opened for one block of play and closed again, as by one run
// of the game.
template <typename F>
void WithStore(const fs::path& dir, F&& play) {
  std::string error;
  auto store = SqlitePrefs::Open(dir, error);
  ASSERT_TRUE(store) << error;
  auto previous = Prefs::Use(std::move(store));
  play();
  Prefs::Use(std::move(previous));
}

TEST(ProgressCarryOver, APlayerOnLevel30OfTheOldCatalogueIsOnLevel30WithEveryRecordAndTheBoardInProgress) {
  const fs::path data = fs::temp_directory_path() / ("pp_carry_" + std::to_string(getpid()));
  fs::remove_all(data);
  // The catalogue of 45 levels as it shipped: level 30 is its own file, the
  // others stand in as small levels (only their numbers matter here).
  const fs::path old = data / "old";
  fs::create_directories(old / "levels");
  Json index = Json::array();
  for (int i = 1; i <= 45; ++i) {
    const std::string name = "level_" + std::to_string(i) + ".json";
    if (i == 30)
      fs::copy_file(fs::path(PATHPAIR_ASSET_DIR) / ".." / "tests" / "fixtures" / "level_030_of_45.json",
                    old / "levels" / name);
    else
      std::ofstream(old / "levels" / name) << SmallLevel().dump();
    index.push_back(name);
  }
  std::ofstream(old / "levels" / "index.json") << index.dump();

  // Today's code writes the store: levels 1 to 29 won with varied results,
  // level 30 reached and left after one match.
  std::vector<Record> records;
  int savedScore = 0, savedTiles = 0;
  WithStore(data, [&] {
    Random::InitState(7);
    auto game = BuildGameScene(LoadLevelCatalog((old / "levels" / "index.json").string()));
    for (int level = 1; level <= 29; ++level) {
      FinishLevelData result(level, 100 + 7 * level, 1 + level % 3);
      game->levels->SaveLevelFinishedData(level, result);
      records.push_back({level, 100 + 7 * level, 1 + level % 3});
    }
    game->levels->SaveCurrentLevel(30);
    game->game->InitLevel(30, false);
    const std::vector<Node*> pair = game->grid->GetCoupleCanMatch(false);
    ASSERT_EQ(pair.size(), 2u);
    pair[0]->OnClick();
    pair[1]->OnClick();
    for (int f = 0; f < 600 && game->grid->isLockInput; ++f) game->scene->Tick(1.0f / 60);
    ASSERT_FALSE(game->grid->isLockInput);
    savedScore = game->grid->score;
    savedTiles = static_cast<int>(game->grid->GetListActiveItem().size());
    ASSERT_GT(savedScore, 0);
    game->scene->AppQuit();  // closing the game keeps the level in progress
  });

  // The update: the same store with the new catalogue.
  WithStore(data, [&] {
    auto game = BuildGameScene(LoadLevelCatalog(DefaultLevelIndexPath()));
    ASSERT_EQ(game->levels->LevelCount(), 200);
    EXPECT_EQ(game->levels->GetCurrentLevel(), 30);
    for (const Record& r : records) {
      const auto kept = game->levels->GetCacheFinishedData(r.level);
      ASSERT_TRUE(kept) << "level " << r.level;
      EXPECT_EQ((Record{kept->level, kept->bestScore, kept->star}), r);
    }
    EXPECT_FALSE(game->levels->GetCacheFinishedData(30)) << "level 30 is reached, not won";
    game->game->InitLevel(30, false);
    const Json oldLevel30 = [&] {
      std::ifstream in(old / "levels" / "level_30.json");
      return Json::parse(in);
    }();
    EXPECT_EQ(game->grid->mapData.width, oldLevel30["width"].get<int>()) << "the board in progress, not a new one";
    EXPECT_EQ(game->grid->score, savedScore);
    EXPECT_EQ(static_cast<int>(game->grid->GetListActiveItem().size()), savedTiles);
    game->scene->AppQuit();
  });

  // And a run of the tool goes on from there, finishing the board in progress.
  const ToolRun run = RunToolCaptured({"play", "--data-dir", data.string(), "--count", "1", "--seed", "3"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out.rfind("level 30: win", 0), 0u) << run.out;
  fs::remove_all(data);
}
}  // namespace
