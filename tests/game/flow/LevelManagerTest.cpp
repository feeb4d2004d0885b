/*
 * Checks how LevelManager turns a level catalogue and the installed Prefs store into numbered
 * levels, cached best results, a current level and one saved level in progress. The fixture swaps
 * in an in-memory store, and a test then puts records into it, creates the manager, calls it, and
 * compares both the manager's answers and the raw stored text. Records meant for the cache have to
 * be stored before the manager is created, because the cache is filled at creation. Tests that
 * need a file, another text encoding or odd SQLite value types install a store over a temporary
 * folder and put the earlier store back at the end. Damaged records are judged by two things
 * together: the fallback the manager returns and the number and wording of the warnings it logs.
 */
#include "game/flow/LevelManager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <functional>

#include "content/HeadlessBoard.h"
#include "support/TempDir.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SqlitePrefs.h"
#include "game/board/BombHammer.h"
#include "game/board/CooldownTimer.h"
#include "game/board/Node.h"

namespace {

// Written out here instead of calling FinishedLevelKey, so that a change of the stored key format
// fails these tests. The level number is appended in decimal, so level 3 is stored under
// FINISHED_LEVEL_DATA111113.
const std::string kFinished = "FINISHED_LEVEL_DATA11111";

// A scene with a LevelManager over `levels` catalogue entries and a fresh
// in-memory store; records can be put in the store before the manager is
// created.
class LevelManagerTest : public ::testing::Test {
 protected:
  // Prefs::Use hands back the store that was installed before, and previous_ keeps it for the
  // whole test. The destructor body runs before the members are destroyed, so the scene is torn
  // down with that earlier store already back in place.
  LevelManagerTest() : previous_(Prefs::Use(std::make_unique<MemoryPrefs>())) {}
  ~LevelManagerTest() override { Prefs::Use(std::move(previous_)); }

  // The list is filled while the creation batch is still open, and the batch closes as this
  // function returns. The callers rely on the numbering and the cache being complete at that
  // point, so a level added after the batch would come too late for both.
  LevelManager& Create(int levels) {
    Scene::CreationBatch batch(scene);
    manager = scene.CreateObject("LevelManager")->AddComponent<LevelManager>();
    for (int i = 0; i < levels; ++i) {
      auto level = std::make_shared<EditableData>();
      level->LevelID(500 + i);  // authored ids are replaced by positions
      manager->listLevelData.push_back(level);
    }
    return *manager;
  }

  Scene scene;
  // Points at the manager made last. Tests that create several destroy its scene object before the
  // next Create, and the pointer must not be used in between.
  LevelManager* manager = nullptr;

 private:
  std::unique_ptr<PrefsStore> previous_;
};

// A small sound board to save as the level in progress.
SaveableMap SmallMap(int levelID) {
  // The clock, full clock and score are nonzero and differ from each other, so a member that is
  // lost or swapped on the way through the store shows up when the JSON texts are compared.
  SaveableMap map = MapFromRows({"#####", "#ab_#", "#X.a#", "#####"}, GravityDirection::Down);
  map.levelID = levelID;
  map.time = 33;
  map.maxTime = 90;
  map.score = 12;
  return map;
}

// An absent record is a normal state and not damage. The cache still gets one null slot per
// catalogue level, found at index level - 1, and the empty log proves that looking for missing
// records gives no warning.
TEST_F(LevelManagerTest, FreshInstallHasLevelOneAndNoRecords) {
  LogCapture log;
  LevelManager& lm = Create(5);
  EXPECT_EQ(lm.GetCurrentLevel(), 1);
  EXPECT_FALSE(lm.LoadLevelData());
  ASSERT_EQ(lm.GetCacheFinishData().size(), 5u);
  for (int level = 1; level <= 5; ++level) {
    EXPECT_EQ(lm.GetCacheFinishData()[level - 1], nullptr);
    EXPECT_FALSE(lm.LoadLevelFinishedData(level));
    EXPECT_EQ(lm.GetCacheFinishedData(level), nullptr);
  }
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LevelManagerTest, CreationNumbersTheCatalogueAndCachesStoredRecords) {
  Prefs::SetString(kFinished + "2", R"({"level":2,"bestScore":80,"star":1})");
  Prefs::SetString(kFinished + "4", R"({"level":4,"bestScore":150,"star":3})");
  Prefs::SetString(kFinished + "3", "");  // empty: no record
  LevelManager& lm = Create(4);
  // Create gave these entries the ids 500 to 503, and they have to come out as 1 to 4. Level
  // numbers start at 1 while the list starts at 0, so level 3 is entry 2, and both 0 and 5 lie
  // outside and give null.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lm.GetAllLevel()[i]->LevelID(), i + 1);
  EXPECT_EQ(lm.GetLevelData(3), lm.GetAllLevel()[2]);
  EXPECT_EQ(lm.GetLevelData(0), nullptr);
  EXPECT_EQ(lm.GetLevelData(5), nullptr);

  const auto& cache = lm.GetCacheFinishData();
  ASSERT_EQ(cache.size(), 4u);
  EXPECT_EQ(cache[0], nullptr);
  ASSERT_NE(cache[1], nullptr);
  EXPECT_EQ(cache[1]->bestScore, 80);
  EXPECT_EQ(cache[2], nullptr);
  ASSERT_NE(cache[3], nullptr);
  EXPECT_EQ(cache[3]->star, 3);
  EXPECT_EQ(lm.GetCacheFinishedData(4), cache[3]);  // the cached object itself
}

// Stars and score are raised separately, so the stored result may combine two different wins. With
// 120 points and 3 stars stored, a win of 150 points and 2 stars leaves 150 points and 3 stars.
TEST_F(LevelManagerTest, FinishedRecordKeepsTheBestOfEachMember) {
  struct Case {
    const char* stored;  // nullptr: no earlier record
    int star, score;
    int wantStar, wantScore;
  };
  const Case cases[] = {
      {R"({"level":3,"bestScore":120,"star":3})", 2, 150, 3, 150},
      {R"({"level":3,"bestScore":200,"star":1})", 3, 100, 3, 200},
      {R"({"level":3,"bestScore":90,"star":2})", 1, 50, 2, 90},
      {nullptr, 2, 70, 2, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "no record");
    // Each case starts with an empty store. The returned store of the case before is dropped here,
    // while the one the fixture must restore stays untouched in previous_.
    Prefs::Use(std::make_unique<MemoryPrefs>());
    if (c.stored) Prefs::SetString(kFinished + "3", c.stored);
    LevelManager& lm = Create(5);
    // Null when the case has no earlier record. Which of the two cache checks below applies
    // depends on this.
    const auto cachedBefore = lm.GetCacheFinishedData(3);

    FinishLevelData won;
    won.level = 3;
    won.star = c.star;
    won.bestScore = c.score;
    lm.SaveLevelFinishedData(3, won);

    EXPECT_EQ(won.star, c.wantStar);  // the caller's record is raised too
    EXPECT_EQ(won.bestScore, c.wantScore);
    // The whole text is compared, so member order and the absence of spaces are part of what is
    // fixed here.
    EXPECT_EQ(Prefs::GetString(kFinished + "3"), R"({"level":3,"bestScore":)" + std::to_string(c.wantScore) +
                                                     R"(,"star":)" + std::to_string(c.wantStar) + "}");
    auto cached = lm.GetCacheFinishedData(3);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->star, c.wantStar);
    EXPECT_EQ(cached->bestScore, c.wantScore);
    if (cachedBefore) {
      // Code that already holds the cached pointer sees the better result, because the same object
      // is changed and not replaced.
      EXPECT_EQ(cached, cachedBefore);  // updated in place
      EXPECT_EQ(lm.GetCacheFinishData().size(), 5u);
    } else {
      // A first win does not fill the level's null slot. With 5 levels the new record becomes
      // entry 5, so the record of level 3 is no longer at index 2, and GetCacheFinishedData has to
      // find it by its level number.
      EXPECT_EQ(lm.GetCacheFinishData().size(), 6u);  // appended after the catalogue slots
      EXPECT_EQ(lm.GetCacheFinishData().back(), cached);
    }
    // The next case creates another manager in the same scene, so this one has to go first.
    scene.DestroyImmediate(manager->sceneObject());
  }
}

// A store that keeps its text in UTF-16, with records the game wrote: the
// finished record and the level in progress read back, so a worse replay
// leaves the best score and stars as they were.
TEST_F(LevelManagerTest, RecordsOfAUtf16StoreReadBackAndAWorseReplayKeepsTheBest) {
  TempDir dir;
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / kPrefsFileName).c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA encoding='UTF-16le'; CREATE TABLE t(x)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_exec(raw, "DROP TABLE t", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
  }
  {
    auto before = Prefs::Use(OpenPrefsStore(dir.path()));
    LevelManager& lm = Create(5);
    FinishLevelData best;
    best.level = 3;
    best.star = 3;
    best.bestScore = 999;
    lm.SaveLevelFinishedData(3, best);
    lm.SaveLevelData(SmallMap(4));
    scene.DestroyImmediate(manager->sceneObject());
    // Putting the earlier store back drops the one over the file. The second half therefore opens
    // the folder afresh and reads what was really written, not something still held in memory.
    Prefs::Use(std::move(before));
  }
  auto before = Prefs::Use(OpenPrefsStore(dir.path()));
  LogCapture log;
  LevelManager& lm = Create(5);
  auto cached = lm.GetCacheFinishedData(3);
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->bestScore, 999);
  auto inProgress = lm.LoadLevelData();
  ASSERT_TRUE(inProgress);
  // Comparing the JSON texts covers all the members that are written out, without a list of them
  // here that would need upkeep.
  EXPECT_EQ(ToJson(*inProgress), ToJson(SmallMap(4)));
  FinishLevelData worse;
  worse.level = 3;
  worse.star = 1;
  worse.bestScore = 32;
  lm.SaveLevelFinishedData(3, worse);
  EXPECT_EQ(Prefs::GetString(kFinished + "3"), R"({"level":3,"bestScore":999,"star":3})");
  // The streamed message is only evaluated when the check fails, which means there is at least one
  // line, so the index is valid.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
  // The manager goes while the store it was working with is still installed. Only then does the
  // in-memory store come back.
  scene.DestroyImmediate(manager->sceneObject());
  Prefs::Use(std::move(before));
}

// The level argument decides both the key and the level member in the text. The caller's 0 is
// written as 2, and without that the record would not match its own key when read back.
TEST_F(LevelManagerTest, RecordIsFiledUnderTheLevelItIsSavedFor) {
  LevelManager& lm = Create(5);
  FinishLevelData won;  // level left at 0 by the caller
  won.star = 1;
  won.bestScore = 40;
  lm.SaveLevelFinishedData(2, won);
  EXPECT_EQ(Prefs::GetString(kFinished + "2"), R"({"level":2,"bestScore":40,"star":1})");
  ASSERT_TRUE(lm.LoadLevelFinishedData(2));
  EXPECT_EQ(lm.GetCacheFinishedData(2)->bestScore, 40);
}

// The key prefix itself ends in ones, so the keys of levels 1 and 11 differ only in length: six
// ones at the end against seven. Saving both and reading both back shows that neither overwrites
// the other.
TEST_F(LevelManagerTest, KeysOfLevelsOneAndElevenAreDistinct) {
  EXPECT_EQ(LevelManager::FinishedLevelKey(1), "FINISHED_LEVEL_DATA111111");
  EXPECT_EQ(LevelManager::FinishedLevelKey(11), "FINISHED_LEVEL_DATA1111111");
  LevelManager& lm = Create(12);
  FinishLevelData one(1, 10, 1), eleven(11, 110, 3);
  lm.SaveLevelFinishedData(1, one);
  lm.SaveLevelFinishedData(11, eleven);
  EXPECT_EQ(lm.LoadLevelFinishedData(1)->bestScore, 10);
  EXPECT_EQ(lm.LoadLevelFinishedData(11)->bestScore, 110);
  EXPECT_EQ(lm.GetCacheFinishedData(1)->star, 1);
  EXPECT_EQ(lm.GetCacheFinishedData(11)->star, 3);
}

TEST_F(LevelManagerTest, NextAndMaxLevel) {
  LevelManager& lm = Create(5);
  // One is added only while the level is below the count. The last level 5 stays 5, and 9, already
  // past the end, is returned as it is and not pulled back to 5.
  const std::pair<int, int> next[] = {{1, 2}, {4, 5}, {5, 5}, {0, 1}, {9, 9}};
  for (auto [level, want] : next) EXPECT_EQ(lm.GetNextLevel(level), want) << level;
  EXPECT_TRUE(lm.IsMaxLevel(5));
  EXPECT_FALSE(lm.IsMaxLevel(4));
}

TEST_F(LevelManagerTest, CurrentLevelAndUnlockAll) {
  LevelManager& lm = Create(40);
  lm.SaveCurrentLevel(7);
  EXPECT_EQ(Prefs::GetInt(LevelManager::KEY_CURRENT_LEVEL), 7);
  EXPECT_EQ(lm.GetCurrentLevel(), 7);
  lm.UnlockAll();
  // Unlocking moves the current level to the last one, which equals the catalogue size because
  // levels are numbered from 1.
  EXPECT_EQ(lm.GetCurrentLevel(), 40);
}

// Without levels there is no last level to store. The key has to stay absent, so that the next
// read gives the default level 1 and not a stored 0.
TEST_F(LevelManagerTest, UnlockAllOnAnEmptyCatalogueChangesNothing) {
  LogCapture log;
  LevelManager& lm = Create(0);
  lm.UnlockAll();
  EXPECT_FALSE(Prefs::HasKey(LevelManager::KEY_CURRENT_LEVEL));
  EXPECT_EQ(lm.GetCurrentLevel(), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

// A damaged current level: the finished records (here levels 1 to 11) still
// prove how far the player got, so the player goes on at level 12, with one
// warning, and the repaired value is stored.
TEST_F(LevelManagerTest, ADamagedCurrentLevelIsRecoveredFromTheFinishedRecords) {
  struct Case {
    const char* name;
    const char* sqlValue;  // stored as is, with its SQLite type
  };
  // The first four values are chosen so that a careless conversion is noticed. Text '12' and the
  // real 12.5 would both convert to 12, and 4294967308 is 2^32 + 12, which cut to 32 bits is 12
  // again. That is also the level expected from the records, so only the warning shows that the
  // value was recognised as damaged. The value 41 is one past the 40 levels.
  const Case cases[] = {
      {"text", "'12'"}, {"a real", "12.5"},       {"NULL", "NULL"},   {"beyond int", "4294967308"},
      {"zero", "0"},    {"negative", "-3"},      {"above the last level", "41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    {
      std::string error;
      // Opening the store through SqlitePrefs first creates the table that the raw INSERT below
      // writes to. The block closes it again before the second connection opens the same file.
      auto store = SqlitePrefs::Open(dir.path(), error);
      ASSERT_TRUE(store) << error;
      for (int level = 1; level <= 11; ++level)
        store->SetString(kFinished + std::to_string(level),
                         R"({"level":)" + std::to_string(level) + R"(,"bestScore":40,"star":2})");
    }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / kPrefsFileName).c_str(), &raw), SQLITE_OK);
    // The value goes in as an SQL literal, so SQLite sees a real, a NULL or a large integer as
    // such. The key is spelled out, which also ties the test to the stored name.
    const std::string sql = std::string("INSERT INTO prefs VALUES('CURRENT_LEVEL11111', ") + c.sqlValue + ")";
    ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);

    auto before = Prefs::Use(OpenPrefsStore(dir.path()));
    LevelManager& lm = Create(40);
    // Capturing starts after creation, so the single warning expected below has to come from the
    // first read of the current level.
    LogCapture log;
    EXPECT_EQ(lm.GetCurrentLevel(), 12);
    // The second read finds the repaired 12 in the store and has nothing left to report.
    EXPECT_EQ(lm.GetCurrentLevel(), 12);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u) << "one warning, not one per read";
    EXPECT_NE(log.Lines()[0].text.find("CURRENT_LEVEL11111"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find("using level 12"), std::string::npos) << log.Lines()[0].text;
    EXPECT_EQ(Prefs::GetInt(LevelManager::KEY_CURRENT_LEVEL), 12) << "repaired in the store";
    scene.DestroyImmediate(manager->sceneObject());
    Prefs::Use(std::move(before));
  }
}

// With no finished level to build on, the recovery falls back to level 1, the same answer as on a
// fresh install, but here with a warning because a value was present.
TEST_F(LevelManagerTest, ADamagedCurrentLevelWithoutRecordsIsLevelOne) {
  Prefs::SetInt(LevelManager::KEY_CURRENT_LEVEL, 0);
  LevelManager& lm = Create(40);
  LogCapture log;
  EXPECT_EQ(lm.GetCurrentLevel(), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(LevelManagerTest, SavedLevelTextIsCompactInMemberOrder) {
  SaveableMap map;
  map.gravity = GravityDirection::Left;
  map.difficult = 4;
  map.time = 57;
  map.width = 3;
  map.height = 3;
  map.levelID = 7;
  map.isChallenge = true;
  map.score = 42;
  map.maxTime = 90;
  map.listNode = std::make_shared<std::vector<NodeSaveable>>();
  NodeSaveable bomb(0, 1, 2, NODE_TYPE::NORMAL);
  bomb.bombTime = 12;
  bomb.bombTotalTime = 30;
  // An empty cell that carries a hammer and no bomb. Its full bomb time is left unset, so the
  // expected text shows the default 0.
  NodeSaveable hammer(1, 1, -1, NODE_TYPE::EMPTY);
  hammer.bombTime = -1;
  hammer.isHammer = true;
  map.listNode->push_back(bomb);
  map.listNode->push_back(hammer);

  LevelManager& lm = Create(8);
  lm.SaveLevelData(map);
  // The map's text, then spaces to a whole step (the store rewrites a value
  // of the same size in place).
  const std::string stored = Prefs::GetString(LevelManager::KEY_CURRENT_LEVEL_DATA);
  // The padding is less than one step, so the size is the smallest multiple of the step that holds
  // the text. A whole extra step of spaces would fail the second check.
  EXPECT_EQ(stored.size() % kStoredMapStep, 0u);
  const size_t end = stored.find_last_not_of(' ') + 1;
  EXPECT_LT(stored.size() - end, kStoredMapStep);
  // The star scores and coins were not set above, so these are the defaults of SaveableMap. The
  // enums are written as numbers, which makes their values part of the saved format: reordering
  // them would change the meaning of boards already stored.
  EXPECT_EQ(stored.substr(0, end),
            R"({"gravity":3,"difficult":4,"time":57,"width":3,"height":3,"scoreFor1Star":10,"scoreFor2Star":20,)"
            R"("scoreFor3Star":30,"coin1Star":5,"coin2Star":7,"coin3Star":10,"BonusCoinForSpecificLevel":5,)"
            R"("levelID":7,"listNode":[{"row":0,"col":1,"valueType":2,"nodeType":2,"bombTime":12,)"
            R"("bombTotalTime":30,"isHammer":false},{"row":1,"col":1,"valueType":-1,"nodeType":1,"bombTime":-1,)"
            R"("bombTotalTime":0,"isHammer":true}],"isChallenge":true,"score":42,"maxTime":90})");
  EXPECT_EQ(ToJson(FinishLevelData(3, 150, 3)), R"({"level":3,"bestScore":150,"star":3})");
}

// There is one place for the level in progress, not one per level, so saving level 4 drops the
// saved level 2. Clearing removes the key itself, and a later load then finds nothing.
TEST_F(LevelManagerTest, LevelInProgressRoundTripsAndIsReplacedAndCleared) {
  LevelManager& lm = Create(8);
  lm.SaveLevelData(SmallMap(2));
  lm.SaveLevelData(SmallMap(4));
  auto loaded = lm.LoadLevelData();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->levelID, 4);
  EXPECT_EQ(ToJson(*loaded), ToJson(SmallMap(4)));  // every member read back
  lm.ClearLevelData();
  EXPECT_FALSE(Prefs::HasKey(LevelManager::KEY_CURRENT_LEVEL_DATA));
  EXPECT_FALSE(lm.LoadLevelData());
  lm.ClearLevelData();  // nothing to clear: no effect
}

// The smallest and the largest side a board may have, each in both
// directions, are sound records.
TEST_F(LevelManagerTest, LevelInProgressOfTheSmallestAndLargestSideLoads) {
  LevelManager& lm = Create(8);
  for (auto [width, height] : {std::pair{3, 64}, std::pair{64, 3}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    std::vector<std::string> rows(height, std::string(width, '#'));
    // Only the inside is filled, so the border stays closed. With a side of 3 the inside is a
    // single row or column, and the changing letters keep neighbouring tiles different.
    for (int r = 1; r < height - 1; ++r)
      for (int c = 1; c < width - 1; ++c) rows[r][c] = static_cast<char>('a' + (c + r) % 3);
    SaveableMap map = MapFromRows(rows);
    map.levelID = 2;
    map.time = 30;
    map.maxTime = 60;
    lm.SaveLevelData(map);
    LogCapture log;
    const auto loaded = lm.LoadLevelData();
    ASSERT_TRUE(loaded) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_EQ(ToJson(*loaded), ToJson(map));
    EXPECT_TRUE(log.Lines().empty());
  }
}

// The snapshot of a live board: the level's fields, the clock and score
// given, one cell record per tile in the board's order.
TEST_F(LevelManagerTest, SnapshotOfABoardRestoresTheSameBoard) {
  LevelManager& lm = Create(8);
  const SaveableMap original = SmallMap(3);
  std::vector<std::string> rows;
  {  // one board at a time: the board controller is a singleton
    HeadlessBoard board(original);
    rows = RowsFromBoard(board.grid());
    // The clock 21 and the score 17 differ from the 33 and 12 of the original map, so the checks
    // prove that the snapshot takes them from its arguments and not from the map data.
    const SaveableMap snapshot(board.grid().mapData, 21, board.grid().listNode, 17);
    EXPECT_EQ(snapshot.time, 21);
    EXPECT_EQ(snapshot.score, 17);
    EXPECT_EQ(snapshot.levelID, 3);
    EXPECT_EQ(snapshot.gravity, GravityDirection::Down);
    // The cell lists are compared in order, so the board has to keep its tiles in the order in
    // which the saved cells came.
    EXPECT_EQ(Json(*snapshot.listNode), Json(*original.listNode));
    lm.SaveLevelData(snapshot);
  }
  auto loaded = lm.LoadLevelData();
  ASSERT_TRUE(loaded);
  HeadlessBoard restored(*loaded);
  EXPECT_EQ(RowsFromBoard(restored.grid()), rows);
}

// A saved tile keeps its bomb's whole seconds (a fraction counts as 1) and
// -1 without a bomb.
TEST_F(LevelManagerTest, SavedTileRoundsTheBombClock) {
  HeadlessBoard board(SmallMap(1));
  Node* tile = board.At(1, 2);
  SceneObject* marker = board.scene().CreateObject("bomb", tile->sceneObject());
  auto* bomb = marker->AddComponent<BomItem>();
  bomb->bomTimer = marker->AddComponent<CooldownTimer>();
  tile->bomItem = bomb;
  tile->BombTotalTime = 20;
  tile->IsHammer = true;
  // Whole seconds are cut off, not rounded, so 7.9 becomes 7. Only a rest below one second is
  // lifted, 0.3 to 1, so a bomb still running is not saved with the same 0 as one that has run
  // out.
  const std::pair<float, int> cases[] = {{0.3f, 1}, {7.9f, 7}, {12.0f, 12}, {0.0f, 0}};
  for (auto [left, want] : cases) {
    tile->IsBomb = true;
    bomb->bomTimer->currentTime = left;
    const NodeSaveable saved(*tile);
    EXPECT_EQ(saved.bombTime, want) << left;
    EXPECT_EQ(saved.bombTotalTime, 20);
    EXPECT_TRUE(saved.isHammer);
  }
  // The flag alone decides. The bomb item and its total time of 20 are still attached, yet the
  // saved time is -1.
  tile->IsBomb = false;
  EXPECT_EQ(NodeSaveable(*tile).bombTime, -1);
}

// Stored texts are outside input: each kind of damage gives one warning
// naming the key and the fault, and the level in progress counts as absent.
TEST_F(LevelManagerTest, DamagedLevelInProgressCountsAsAbsent) {
  const Json good = Json(SmallMap(2));
  // Each call changes its own copy of a sound map, so the case has exactly one fault and the
  // warning can be matched to it.
  auto with = [&](const std::function<void(Json&)>& change) {
    Json j = good;
    change(j);
    return j.dump();
  };
  struct Case {
    const char* name;
    std::string text;
    const char* fault;
  };
  // The cases change entry 3 of the cell list, which must not lie in row 0 already, or setting its
  // row to 0 would not make a duplicate. The number 1e999 is spliced into the text by replacing
  // the opening brace, because a Json number cannot hold it. It sits in a member the map does not
  // have, so the limit applies to the whole text and not just to known members.
  const Case cases[] = {
      {"not JSON", "{\"gravity\":2,", "not valid JSON"},
      {"not an object", "[1,2,3]", "not a JSON object"},
      {"text for a number", with([](Json& j) { j["width"] = "5"; }), "wrong type"},
      {"fraction for a number", with([](Json& j) { j["time"] = 2.5; }), "wrong type"},
      {"number beyond int", with([](Json& j) { j["score"] = 5000000000LL; }), "out of range"},
      {"float beyond int", with([](Json& j) { j["height"] = 1e300; }), "height is out of range"},
      {"bool for a number", with([](Json& j) { j["listNode"][0]["row"] = true; }), "wrong type"},
      {"listNode not a list", with([](Json& j) { j["listNode"] = 4; }), "wrong type"},
      {"listNode missing", with([](Json& j) { j.erase("listNode"); }), "listNode is missing"},
      {"a cell missing", with([](Json& j) { j["listNode"].erase(3); }), "has no cell"},
      {"two cells on one position", with([](Json& j) { j["listNode"][3]["row"] = 0; }), "has two cells"},
      {"cell outside the grid", with([](Json& j) { j["listNode"][3]["col"] = 9; }), "outside the grid"},
      {"unknown cell kind", with([](Json& j) { j["listNode"][3]["nodeType"] = 7; }), "nodeType 7"},
      {"picture beyond the block value", with([](Json& j) { j["listNode"][3]["valueType"] = 2000000000; }),
       "valueType 2000000000, above 999"},
      {"board too large", with([](Json& j) { j["width"] = 500; }), "width 500"},
      {"board too small", with([](Json& j) { j["height"] = 0; }), "height 0"},
      {"unknown gravity", with([](Json& j) { j["gravity"] = 77; }), "gravity 77"},
      {"negative clock", with([](Json& j) { j["time"] = -5; }), "negative"},
      {"negative full clock", with([](Json& j) { j["maxTime"] = -1; }), "maxTime -1 is negative"},
      {"negative score", with([](Json& j) { j["score"] = -1; }), "negative"},
      {"nested 400000 deep", "{\"a\":" + std::string(400000, '[') + std::string(400000, ']') + "}",
       "nested more than 64 deep"},
      {"number beyond a double", with([](Json& j) { j["time"] = 1; }).replace(0, 1, "{\"x\":1e999,"),
       "the number 1e999 is too large"},
      {"larger than any real record", std::string(kMaxOutsideTextBytes + 1, ' '), "too large"},
      {"score at the int limit", with([](Json& j) { j["score"] = 2147483647; }), "score 2147483647 is above"},
      {"clock longer than a day", with([](Json& j) { j["time"] = 2147483647; }), "longer than a day"},
      {"bomb clock longer than a day", with([](Json& j) { j["listNode"][3]["bombTime"] = 2147483600; }),
       "bombTime 2147483600, longer than a day"},
  };
  LevelManager& lm = Create(8);
  // One manager serves all the cases. Each new text has to be reported although damage under the
  // same key was reported just before, so the rule of one report per damage must not silence
  // different damage.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::SetString(LevelManager::KEY_CURRENT_LEVEL_DATA, c.text);
    LogCapture log;
    EXPECT_FALSE(lm.LoadLevelData());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("\"CURRENT_LEVEL_DATA11111\""), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find(c.fault), std::string::npos) << log.Lines()[0].text;
    // Loading only reads. The damaged text is left alone until something is saved over it or it is
    // cleared.
    EXPECT_EQ(Prefs::GetString(LevelManager::KEY_CURRENT_LEVEL_DATA), c.text) << "the stored text stays";
  }
  // A number under a key that should hold text is damage as well and gets its one warning.
  Prefs::SetInt(LevelManager::KEY_CURRENT_LEVEL_DATA, 3);
  LogCapture log;
  EXPECT_FALSE(lm.LoadLevelData());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(LevelManagerTest, DamagedFinishedRecordCountsAsAbsentAndIsReplacedByTheNextWin) {
  struct Case {
    const char* name;
    // A function and not a text, because one case stores an integer under the key.
    std::function<void(const std::string& key)> store;
    const char* fault;
  };
  const Case cases[] = {
      {"not JSON", [](const std::string& k) { Prefs::SetString(k, "level=3"); }, "not valid JSON"},
      {"not an object", [](const std::string& k) { Prefs::SetString(k, "3"); }, "not a JSON object"},
      {"text for a number",
       [](const std::string& k) { Prefs::SetString(k, R"({"level":3,"bestScore":"lots","star":1})"); },
       "wrong type"},
      {"stars beyond three",
       [](const std::string& k) { Prefs::SetString(k, R"({"level":3,"bestScore":10,"star":9})"); }, "star 9"},
      {"negative score",
       [](const std::string& k) { Prefs::SetString(k, R"({"level":3,"bestScore":-10,"star":1})"); },
       "bestScore -10 is outside 0..1000000000"},
      {"another level's record",
       [](const std::string& k) { Prefs::SetString(k, R"({"level":5,"bestScore":10,"star":1})"); },
       "does not match"},
      {"a number, not text", [](const std::string& k) { Prefs::SetInt(k, 3); }, "holds a number"},
      {"nested 400000 deep",
       [](const std::string& k) { Prefs::SetString(k, "[" + std::string(400000, '{') + "]"); },
       "nested more than 64 deep"},
      {"number beyond a double",
       [](const std::string& k) { Prefs::SetString(k, R"({"level":3,"bestScore":1e999,"star":1})"); },
       "the number 1e999 is too large"},
      {"score at the int limit",
       [](const std::string& k) { Prefs::SetString(k, R"({"level":3,"bestScore":2147483647,"star":1})"); },
       "bestScore 2147483647 is outside 0..1000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::Use(std::make_unique<MemoryPrefs>());
    c.store(kFinished + "3");
    // Capturing has to start before Create here, since filling the cache is what reads the record
    // and gives the warning.
    LogCapture log;
    LevelManager& lm = Create(5);
    ASSERT_EQ(log.Lines().size(), 1u) << "one warning while the cache is filled";
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("\"FINISHED_LEVEL_DATA111113\""), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find(c.fault), std::string::npos) << log.Lines()[0].text;
    EXPECT_EQ(lm.GetCacheFinishData()[2], nullptr);
    // One case files a record that claims level 5 under the key of level 3. It must not turn up as
    // the result of level 5 either.
    EXPECT_EQ(lm.GetCacheFinishedData(5), nullptr);
    EXPECT_FALSE(lm.LoadLevelFinishedData(3));

    FinishLevelData won(3, 60, 2);
    lm.SaveLevelFinishedData(3, won);
    // The damaged record takes no part in keeping the best. Where 9 stars were stored the new win
    // still gives 2, and the next save writes a sound text over the damage.
    EXPECT_EQ(Prefs::GetString(kFinished + "3"), R"({"level":3,"bestScore":60,"star":2})");
    scene.DestroyImmediate(manager->sceneObject());
  }
}

// A damaged record is looked up at creation, at the start, a skip check, the
// win and its save: it is reported once, and anew once stored and damaged again.
TEST_F(LevelManagerTest, ADamagedRecordIsReportedOnceUntilItIsStoredAgain) {
  const std::string key = kFinished + "2";
  Prefs::SetString(key, "{\"level\":2");
  Prefs::SetString(LevelManager::KEY_CURRENT_LEVEL_DATA, "[[[");
  LogCapture log;
  LevelManager& lm = Create(3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(lm.LoadLevelFinishedData(2));
    EXPECT_FALSE(lm.LoadLevelData());
  }
  // Two keys are damaged, and each is reported once, although creation and three rounds of loading
  // have looked at them.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  FinishLevelData won(2, 10, 1);
  lm.SaveLevelFinishedData(2, won);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u) << "the save looked it up once more";
  // Saving a sound record under a key is what makes its damage reportable again. The same damaged
  // texts are put back below, and the count rises from 2 to 4, one more for each key.
  lm.SaveLevelData(SmallMap(2));
  Prefs::SetString(key, "{\"level\":2");
  Prefs::SetString(LevelManager::KEY_CURRENT_LEVEL_DATA, "[[[");
  EXPECT_FALSE(lm.LoadLevelFinishedData(2));
  EXPECT_FALSE(lm.LoadLevelData());
  EXPECT_EQ(log.Count(LogLevel::Warning), 4u);
}

}  // namespace

// A catalogue read later: creation, the level count, the current level
// (also a damaged one) and the records need no level file; the first level
// asked for reads them all once, numbered by place, an unreadable one still
// unavailable in its place.
TEST_F(LevelManagerTest, ACatalogueReadLaterIsReadOnceWhenALevelIsFirstNeeded) {
  Prefs::SetString(LevelManager::FinishedLevelKey(2), ToJson(FinishLevelData(2, 80, 2)));
  Prefs::SetInt(LevelManager::KEY_CURRENT_LEVEL, 9);  // outside the 4 levels: damaged
  int reads = 0;
  {
    Scene::CreationBatch batch(scene);
    manager = scene.CreateObject("LevelManager")->AddComponent<LevelManager>();
    // The count is given up front and the loader is kept for later, so questions about how many
    // levels there are can be answered without running it.
    manager->LoadCatalogueLater(4, [&reads] {
      ++reads;
      std::vector<std::shared_ptr<EditableData>> levels;
      for (int i = 0; i < 3; ++i) {  // one short: the fourth place stays empty
        // The second place holds null for a level that could not be read, and the fourth is not
        // delivered at all. Both have to count as unavailable without moving level 3 from its
        // place.
        levels.push_back(i == 1 ? nullptr : std::make_shared<EditableData>());
        if (levels.back()) levels.back()->LevelID(700 + i);
      }
      return levels;
    });
  }
  LogCapture log;
  EXPECT_EQ(manager->LevelCount(), 4);
  // The stored 9 lies outside 1 to 4, so the finished records decide. The highest one is level 2,
  // which gives level 3.
  EXPECT_EQ(manager->GetCurrentLevel(), 3) << "the one after the highest finished level";
  ASSERT_NE(manager->GetCacheFinishedData(2), nullptr);
  EXPECT_EQ(manager->GetCacheFinishedData(2)->bestScore, 80);
  EXPECT_EQ(manager->GetNextLevel(3), 4);
  EXPECT_TRUE(manager->IsMaxLevel(4));
  EXPECT_EQ(reads, 0) << "nothing so far needs a level file";

  // Levels 2 and 4 exist by number but have no data, while 5 lies beyond the count. All three give
  // the same answer.
  const std::vector<std::pair<int, bool>> available = {{1, true}, {2, false}, {3, true}, {4, false}, {5, false}};
  for (const auto& [level, expected] : available) EXPECT_EQ(manager->IsLevelAvailable(level), expected) << level;
  // Five questions caused a single read, so an unreadable level does not make the manager try the
  // files again.
  EXPECT_EQ(reads, 1);
  ASSERT_EQ(manager->GetAllLevel().size(), 4u);
  // The loader gave this entry the id 702. It is numbered 3 by its place, and the null before it
  // still takes up number 2.
  EXPECT_EQ(manager->GetLevelData(3)->LevelID(), 3) << "numbered by place";
  EXPECT_EQ(manager->LevelCount(), 4);
  EXPECT_EQ(reads, 1);
}
