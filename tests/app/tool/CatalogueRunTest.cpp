// The short run of the whole catalogue: the autoplayer and both models of a
// person play every level headless. (The long run, with many plays a level,
// is scripts/measure_curve.sh; see README, Levels.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/tool/CurveMeasure.h"
#include "content/LevelCatalog.h"
#include "engine/Json.h"
#include "engine/SqlitePrefs.h"
#include "support/ToolRun.h"

namespace {
namespace fs = std::filesystem;

class CatalogueRun : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(CatalogueRun, TheAutoplayerWinsEveryLevelAndBothModelsClearEveryLevel) {
  const auto [from, to] = GetParam();
  const std::string range = std::to_string(from) + "-" + std::to_string(to);
  const fs::path dir = fs::temp_directory_path() / ("pp_catalogue_" + range + "_" + std::to_string(getpid()));
  fs::remove_all(dir);
  {
    // A player who has reached the first level of the range.
    std::string error;
    auto store = SqlitePrefs::Open(dir, error);
    ASSERT_TRUE(store) << error;
    store->SetInt("CURRENT_LEVEL11111", from);
  }
  const ToolRun play = RunToolCaptured({"play", "--data-dir", dir.string(), "--seed", "5", "--levels", range});
  ASSERT_EQ(play.code, 0) << play.err;
  const int count = to - from + 1;
  EXPECT_NE(play.out.find("played " + std::to_string(count) + " levels: " + std::to_string(count) + " won, 0 lost"),
            std::string::npos)
      << play.out;

  const std::string plays = (dir / "plays.json").string();
  const ToolRun curve = RunToolCaptured({"curve", "--seeds", "1", "--first-seed", "500", "--levels", range,
                                         "--json", plays});
  ASSERT_EQ(curve.code, 0) << curve.err;
  const auto catalogue = LoadLevelCatalog(DefaultLevelIndexPath());
  std::ifstream in(plays);
  int levels = 0, goodMet = 0;
  for (std::string line; std::getline(in, line); ++levels) {
    const Json j = Json::parse(line);
    const int level = j["level"].get<int>();
    const EditableData& data = *catalogue[level - 1];
    for (const char* who : {"casual", "good"}) {
      ASSERT_EQ(j[who].size(), 1u);
      EXPECT_LT(j[who][0]["seconds"].get<float>(), kLiftedSeconds) << "level " << level << ": " << who << " never cleared it";
    }
    // The good player meets the clocks in at least 95 % of plays (the casual
    // one in at least half: more than one play a level can show, see the
    // long run); here one play a level, over the range.
    ModelPlay good;
    good.won = true;
    good.seconds = j["good"][0]["seconds"].get<float>();
    good.bombs = j["good"][0]["bombs"].get<std::vector<float>>();
    goodMet += ClearsWithClocks(good, data);
  }
  EXPECT_EQ(levels, count);
  EXPECT_GE(goodMet, 0.95 * count) << "levels whose clocks the good player met, of " << count;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Levels, CatalogueRun,
                         ::testing::Values(std::pair{1, 40}, std::pair{41, 80}, std::pair{81, 120},
                                           std::pair{121, 160}, std::pair{161, 200}),
                         [](const auto& param) {
                           return std::to_string(param.param.first) + "to" + std::to_string(param.param.second);
                         });
}  // namespace
