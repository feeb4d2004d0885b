// pathpair-tool play: its options, and a store that survives being killed
// at any moment of a run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "app/tool/ToolCommand.h"
#include "content/GameScene.h"
#include "content/LevelCatalog.h"
#include "engine/Json.h"
#include "engine/Prefs.h"
#include "engine/SqlitePrefs.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SavedRecords.h"

namespace {
namespace fs = std::filesystem;

TEST(ToolPlayTest, BadOptionsGiveOneLineAndStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--seed"},          {"--seed", "x"},      {"--seed", "-3"},  {"--levels", "3"},
      {"--levels", "0-2"}, {"--levels", "5-2"},  {"--levels", "a-b"}, {"--levels", "1-99999"},
      {"--data-dir"},      {"--data-dir", ""},   {"--fast"},        {"--count"},
      {"--count", "0"},    {"--count", "x"},     {"--player"},      {"--player", "expert"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"play"};
    args.insert(args.end(), c.begin(), c.end());
    std::ostringstream out, err;
    EXPECT_EQ(RunTool(args, out, err), kExitBadInput) << c[0];
    const std::string e = err.str();
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    EXPECT_TRUE(out.str().empty());
  }
}

fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / (name + "_" + std::to_string(getpid()));
  fs::remove_all(dir);
  return dir;
}

// A catalogue of the game's first `count` level files in a fresh directory,
// used in place of the game's own (PATHPAIR_ASSETS) until unset.
fs::path UseFirstLevels(const std::string& name, int count) {
  const fs::path assets = FreshDir(name);
  fs::create_directories(assets / "levels");
  Json index = Json::array();
  for (int i = 1; i <= count; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "level_%03d.json", i);
    fs::copy_file(fs::path(PATHPAIR_ASSET_DIR) / "levels" / file, assets / "levels" / file);
    index.push_back(file);
  }
  std::ofstream(assets / "levels" / "index.json") << index.dump();
  setenv("PATHPAIR_ASSETS", assets.c_str(), 1);
  return assets;
}

// A range may hold one level: on a fresh store, 1-1 plays level 1 alone.
TEST(ToolPlayTest, ARangeOfOneLevelPlaysThatLevel) {
  const fs::path dir = FreshDir("pp_play_one");
  std::ostringstream out, err;
  ASSERT_EQ(RunTool({"play", "--data-dir", dir.string(), "--seed", "2", "--levels", "1-1"}, out, err), kExitOk)
      << err.str();
  EXPECT_EQ(out.str().rfind("level 1: ", 0), 0u) << out.str();
  EXPECT_EQ(out.str().find("level 2: "), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("played 1 levels"), std::string::npos) << out.str();
  fs::remove_all(dir);
}

TEST(ToolPlayTest, ASecondRunGoesOnFromTheCurrentLevel) {
  const fs::path dir = FreshDir("pp_play_resume");
  const fs::path assets = UseFirstLevels("pp_play_assets", 3);
  std::ostringstream out1, err1, out2, err2;
  ASSERT_EQ(RunTool({"play", "--data-dir", dir.string(), "--seed", "3", "--levels", "1-2"}, out1, err1), kExitOk)
      << err1.str();
  EXPECT_NE(out1.str().find("level 1: "), std::string::npos);
  EXPECT_NE(out1.str().find("level 2: "), std::string::npos);
  EXPECT_NE(out1.str().find("played 2 levels"), std::string::npos);

  std::string error;
  auto store = SqlitePrefs::Open(dir, error);
  ASSERT_TRUE(store) << error;
  const int current = store->GetInt("CURRENT_LEVEL11111", 1);
  store.reset();

  // Without --levels the run starts at the current level.
  ASSERT_EQ(RunTool({"play", "--data-dir", dir.string(), "--seed", "4"}, out2, err2), kExitOk) << err2.str();
  EXPECT_EQ(out2.str().rfind("level " + std::to_string(current) + ": ", 0), 0u) << out2.str();
  unsetenv("PATHPAIR_ASSETS");
  fs::remove_all(dir);
  fs::remove_all(assets);
}

// The player plays as a player can: a level above the current one is
// refused, and nothing of the store changes.
TEST(ToolPlayTest, ALevelNotReachedYetIsRefused) {
  struct Case {
    const char* name;
    int current;  // 0: a fresh store
    const char* levels;
  };
  const Case cases[] = {{"fresh store", 0, "14-16"}, {"at level 33 with its board in progress", 33, "40-40"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = FreshDir("pp_play_unreached");
    std::string before;
    if (c.current) {
      std::string error;
      auto previous = Prefs::Use(SqlitePrefs::Open(dir, error));
      {
        auto game = BuildGameScene(LoadLevelCatalog(DefaultLevelIndexPath()));
        game->levels->SaveCurrentLevel(c.current);
        game->game->InitLevel(c.current, false);
        game->game->SaveCurrentLevel();
        before = Prefs::GetString("CURRENT_LEVEL_DATA11111");
      }
      Prefs::Use(std::move(previous));
      ASSERT_FALSE(before.empty());
    }
    std::ostringstream out, err;
    EXPECT_EQ(RunTool({"play", "--data-dir", dir.string(), "--levels", c.levels}, out, err), kExitBadInput);
    EXPECT_EQ(err.str(), "pathpair-tool play: level " + std::string(c.levels).substr(0, 2) +
                             " is not reached yet (the current level is " + std::to_string(c.current ? c.current : 1) +
                             "); a player cannot start it\n");
    EXPECT_NE(out.str().find("played 0 levels"), std::string::npos) << out.str();
    std::string error;
    auto store = SqlitePrefs::Open(dir, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetInt("CURRENT_LEVEL11111", 1), c.current ? c.current : 1);
    EXPECT_EQ(store->GetString("CURRENT_LEVEL_DATA11111", ""), before) << "the level in progress is kept";
    EXPECT_FALSE(store->HasKey("FINISHED_LEVEL_DATA11111" + std::to_string(c.current)));
    store.reset();
    fs::remove_all(dir);
  }
}

// A level not won is played again, and after three tries the run ends; the
// next level is never played in its place.
TEST(ToolPlayTest, ALostLevelIsPlayedAgainNeverSkipped) {
  const fs::path dir = FreshDir("pp_play_lost");
  const fs::path assets = UseFirstLevels("pp_play_lost_assets", 2);
  Json hard = Json::parse(std::ifstream(assets / "levels" / "level_001.json"));
  hard["time"] = 1;  // gone before the third tap
  std::ofstream(assets / "levels" / "level_001.json", std::ios::trunc) << hard.dump();
  std::ostringstream out, err;
  EXPECT_EQ(RunTool({"play", "--data-dir", dir.string(), "--levels", "1-2"}, out, err), kExitOk) << err.str();
  unsetenv("PATHPAIR_ASSETS");
  const std::string text = out.str();
  size_t losses = 0;
  for (size_t at = 0; (at = text.find("level 1: lose", at)) != std::string::npos; ++at) ++losses;
  EXPECT_EQ(losses, 3u) << text;
  EXPECT_NE(text.find("level 1: not won in 3 tries; the run ends here"), std::string::npos) << text;
  EXPECT_EQ(text.find("level 2: "), std::string::npos) << text;
  EXPECT_NE(text.find("current level 1\n"), std::string::npos) << text;
  fs::remove_all(dir);
  fs::remove_all(assets);
}

// A short soak: round the catalogue and into replays on one store, every
// level ending, none stuck.
TEST(ToolPlayTest, ASoakGoesRoundTheCatalogueIntoReplays) {
  const fs::path dir = FreshDir("pp_play_soak");
  const fs::path assets = UseFirstLevels("pp_play_soak_assets", 3);
  std::ostringstream out, err;
  EXPECT_EQ(RunTool({"play", "--data-dir", dir.string(), "--count", "12"}, out, err), kExitOk) << err.str();
  unsetenv("PATHPAIR_ASSETS");
  const std::string text = out.str();
  EXPECT_NE(text.find("played 12 levels: 12 won, 0 lost, 0 stuck"), std::string::npos) << text;
  EXPECT_NE(text.find("current level 3\n"), std::string::npos) << text;
  // Levels 1, 2, 3, then 1, 2, 3 again as replays, four times round.
  std::vector<int> order;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (int level = 0; std::sscanf(line.c_str(), "level %d: win", &level) == 1) order.push_back(level);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}));
  fs::remove_all(dir);
  fs::remove_all(assets);
}

// Integrity of the store file and its current level, read the way the game
// reads it.
int CheckedCurrentLevel(const fs::path& dir) {
  sqlite3* db = nullptr;
  const fs::path file = dir / kPrefsFileName;
  if (!fs::exists(file)) return 1;  // killed before the store was created
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
  std::string verdict;
  if (sqlite3_step(st) == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_EQ(verdict, "ok");

  std::string error;
  auto store = SqlitePrefs::Open(dir, error);
  EXPECT_TRUE(store) << error;
  return store ? store->GetInt("CURRENT_LEVEL11111", 1) : -1;
}

// Runs the tool on `dir`, its output (with a line per settled move) into
// `outFile`; with killAfterMs >= 0 it is killed (SIGKILL) that many
// milliseconds after its start. Returns the wait status.
int RunToolQuietly(const fs::path& dir, const std::string& seed, int killAfterMs, const fs::path& outFile) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!freopen(outFile.c_str(), "w", stdout)) _exit(126);
    execl(PATHPAIR_TOOL_PATH, PATHPAIR_TOOL_PATH, "play", "--data-dir", dir.c_str(), "--seed", seed.c_str(),
          "--moves", static_cast<char*>(nullptr));
    _exit(127);
  }
  EXPECT_GT(pid, 0);
  if (killAfterMs >= 0) {
    // The moment counts from the first settled move the run prints, so a slow
    // start (a sanitizer build, a busy machine) still meets play.
    std::error_code ec;
    for (int waited = 0; waited < 60000; waited += 5) {
      if (fs::file_size(outFile, ec) > 0 && !ec) break;
      int ended = 0;
      if (waitpid(pid, &ended, WNOHANG) == pid) return ended;  // it ended before it played
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  return status;
}

// The catalogue is tuned so that a player who takes the first pair the search
// finds wins every level, without three stars on every one.
TEST(ToolPlayTest, TheAutoplayWinsEveryCatalogueLevel) {
  const fs::path dir = FreshDir("pp_play_catalogue");
  std::ostringstream out, err;
  ASSERT_EQ(RunTool({"play", "--data-dir", dir.string(), "--seed", "1", "--levels", "1-40"}, out, err), kExitOk)
      << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("played 40 levels: 40 won, 0 lost, 0 stuck"), std::string::npos) << text;
  int threeStars = 0;
  for (size_t at = 0; (at = text.find(" stars 3 ", at)) != std::string::npos; ++at) ++threeStars;
  EXPECT_GT(threeStars, 0) << text;
  EXPECT_LT(threeStars, 40) << text;
  fs::remove_all(dir);
}

// The last move a killed run saw settle, unless its level ended after it.
struct Settled {
  int level = 0, score = 0, clock = 0, tiles = 0;
};
std::optional<Settled> LastSettledMove(const fs::path& outFile) {
  std::ifstream in(outFile);
  std::optional<Settled> last;
  for (std::string line; std::getline(in, line);) {
    Settled m;
    int move = 0;
    if (std::sscanf(line.c_str(), "level %d move %d: score %d clock %d tiles %d", &m.level, &move, &m.score, &m.clock,
                    &m.tiles) == 5)
      last = m;
    else if (line.rfind("level ", 0) == 0)
      last.reset();  // the level ended (or stopped)
  }
  return last;
}

// The stored level in progress, as the game reads it.
std::optional<SaveableMap> StoredLevelInProgress(const fs::path& dir) {
  std::string error;
  auto store = SqlitePrefs::Open(dir, error);
  if (!store) return std::nullopt;
  const std::string text = store->GetString("CURRENT_LEVEL_DATA11111", "");
  if (text.empty()) return std::nullopt;
  std::string fault;
  auto map = ParseBoardMap(text, fault);
  EXPECT_TRUE(map) << fault;
  return map;
}

int TilesOf(const SaveableMap& map) {
  int n = 0;
  for (const NodeSaveable& cell : *map.listNode) n += cell.nodeType == NODE_TYPE::NORMAL && cell.valueType >= 0;
  return n;
}

TEST(ToolPlayTest, KilledRunsNeverDamageTheStoreNorLoseProgress) {
  const fs::path dir = FreshDir("pp_play_kill");
  const fs::path outFile = FreshDir("pp_play_kill_out");
  // Kill moments spread over the first one and a half seconds of each run: a
  // run resumes where the last stopped, so together they cross many levels,
  // saves of boards in progress and finished records.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayMs(1, 1500);
  const auto catalogue = LoadLevelCatalog(DefaultLevelIndexPath());
  const int lastLevel = static_cast<int>(catalogue.size());
  // A loss clears the stored board and then the tool prints its line: a kill
  // between the two leaves neither. It can only follow the last settled move
  // where the level could be lost before the next one settles: its clock
  // nearly out, or a bomb ticking.
  const auto lossCouldFollow = [&](const Settled& m) {
    const bool bombs = m.level >= 1 && m.level <= lastLevel && !catalogue[m.level - 1]->bombTimer.empty();
    return bombs || m.clock <= 3;
  };
  int current = 1, resumable = 0;
  for (int round = 0; round < 15; ++round) {
    const int status = RunToolQuietly(dir, std::to_string(round), delayMs(rng), outFile);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the run failed before the kill";

    const int now = CheckedCurrentLevel(dir);
    EXPECT_GE(now, current) << "kill " << round << " took the current level back";
    current = now;

    // A restart resumes the board as the player last saw it settle: the
    // store holds that move (or, killed between the save and its line, the
    // next one), with its score and clock.
    const std::optional<Settled> seen = LastSettledMove(outFile);
    if (!seen) continue;
    const std::optional<SaveableMap> stored = StoredLevelInProgress(dir);
    if (!stored) {
      // Only a win (clearing it), or a loss where one could come, may have
      // come after that move.
      EXPECT_TRUE(now > seen->level || (now == lastLevel && seen->level == lastLevel) ||
                  (now == seen->level && lossCouldFollow(*seen)))
          << "kill " << round << ": the settled board of level " << seen->level
          << " was not stored, and the level was neither won nor could be lost";
      continue;
    }
    ++resumable;
    EXPECT_EQ(stored->levelID, seen->level) << "kill " << round;
    if (TilesOf(*stored) == seen->tiles) {
      EXPECT_EQ(stored->score, seen->score) << "kill " << round;
      EXPECT_EQ(stored->time, seen->clock) << "kill " << round;
    } else {
      EXPECT_LT(TilesOf(*stored), seen->tiles) << "kill " << round << ": the stored board is older than the last move";
      EXPECT_GE(stored->score, seen->score) << "kill " << round;
    }
  }
  EXPECT_GT(current, 1) << "the runs must have made progress for the check to mean anything";
  EXPECT_GT(resumable, 0) << "some kill must have met a level in progress";
  fs::remove_all(dir);
  fs::remove(outFile);
}

}  // namespace
