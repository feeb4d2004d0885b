// pathpair-tool play: its options, and a store that survives being killed
// at any moment of a run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "app/tool/ToolCommand.h"
#include "engine/SqlitePrefs.h"

namespace {
namespace fs = std::filesystem;

TEST(ToolPlayTest, BadOptionsGiveOneLineAndStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--seed"},          {"--seed", "x"},      {"--seed", "-3"},  {"--levels", "3"},
      {"--levels", "0-2"}, {"--levels", "5-2"},  {"--levels", "a-b"}, {"--levels", "1-99999"},
      {"--data-dir"},      {"--data-dir", ""},   {"--fast"},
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
  // A catalogue of the first three levels.
  const fs::path assets = FreshDir("pp_play_assets");
  fs::create_directories(assets / "levels");
  std::ofstream(assets / "levels" / "index.json") << R"(["level_001.json","level_002.json","level_003.json"])";
  for (const char* name : {"level_001.json", "level_002.json", "level_003.json"})
    fs::copy_file(fs::path(PATHPAIR_ASSET_DIR) / "levels" / name, assets / "levels" / name);
  setenv("PATHPAIR_ASSETS", assets.c_str(), 1);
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

// Runs the tool on `dir`; with killAfterMs >= 0 it is killed (SIGKILL) that
// many milliseconds after its start. Returns the wait status.
int RunToolQuietly(const fs::path& dir, const std::string& seed, int killAfterMs) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    execl(PATHPAIR_TOOL_PATH, PATHPAIR_TOOL_PATH, "play", "--data-dir", dir.c_str(), "--seed", seed.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  EXPECT_GT(pid, 0);
  if (killAfterMs >= 0) {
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

TEST(ToolPlayTest, KilledRunsNeverDamageTheStoreNorLoseProgress) {
  const fs::path dir = FreshDir("pp_play_kill");
  // Kill moments spread over the first one and a half seconds of each run: a
  // run resumes where the last stopped, so together they cross many levels,
  // saves of boards in progress and finished records.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayMs(1, 1500);
  int current = 1;
  for (int round = 0; round < 15; ++round) {
    const int status = RunToolQuietly(dir, std::to_string(round), delayMs(rng));
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the run failed before the kill";

    const int now = CheckedCurrentLevel(dir);
    EXPECT_GE(now, current) << "kill " << round << " took the current level back";
    current = now;
  }
  EXPECT_GT(current, 1) << "the runs must have made progress for the check to mean anything";
  fs::remove_all(dir);
}

}  // namespace
