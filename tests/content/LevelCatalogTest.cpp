/*
 * Runs the catalogue loader over the game's own level index and over scratch indexes built to
 * fail. The tests on the game's index compare each loaded level with its JSON file, then hold the
 * whole list to limits on board size, clock time and the order in which gravity rules appear. The
 * scratch tests pin the other half of the contract: an unreadable entry becomes a null slot, an
 * unusable index an empty list, and each fault one error line. A LogCapture must exist before the
 * load whose lines it is to count.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/LevelCatalog.h"
#include "content/LevelFiles.h"
#include "engine/Log.h"

namespace {
std::vector<std::string> IndexNames(const std::string& index) {
  std::vector<std::string> names, faults;
  EXPECT_TRUE(ReadLevelIndex(index, names, faults));
  // The message is only built when the check fails, so front() is not reached on an empty list.
  EXPECT_TRUE(faults.empty()) << faults.front();
  return names;
}

// Parses the file directly, without the level loader, so the comparison has a second source.
Json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return Json::parse(in);
}
}  // namespace

TEST(LevelCatalog, TheGameCatalogueLoadsEveryLevelInIndexOrder) {
  LogCapture log;
  const std::string index = DefaultLevelIndexPath();
  const auto levels = LoadLevelCatalog(index);
  const auto names = IndexNames(index);
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
  // The loop indexes both lists by i, so a length mismatch has to stop the test here.
  ASSERT_EQ(levels.size(), names.size());
  EXPECT_GE(levels.size(), 40u);
  for (size_t i = 0; i < levels.size(); ++i) {
    const Json file = ReadJson(LevelPathInIndex(index, names[i]));
    // Same members, same order, same values as the game writes a level.
    EXPECT_EQ(Json(*levels[i]), file) << names[i];
  }
}

TEST(LevelCatalog, EveryGravityRuleIsPlayedAndEveryBoardFitsAPortraitScreen) {
  const auto levels = LoadLevelCatalog(DefaultLevelIndexPath());
  std::set<int> gravities;
  for (const auto& l : levels) {
    gravities.insert(static_cast<int>(l->gravity));
    EXPECT_LE(l->width, 12);
    EXPECT_LE(l->height, 18);
    EXPECT_GE(l->height, l->width) << "portrait boards are taller than wide";
  }
  for (int g = 0; g < kGravityCount; ++g)
    EXPECT_TRUE(gravities.count(g)) << "no level uses gravity " << g << " (" << GravityName(static_cast<GravityDirection>(g)) << ")";
}

// The curve: each gravity rule comes in on a small plain board of its own,
// every tenth level is a challenge, and the clocks allow at least two
// seconds a pair.
TEST(LevelCatalog, EachGravityRuleFirstComesOnASmallPlainLevelOfItsOwn) {
  const auto levels = LoadLevelCatalog(DefaultLevelIndexPath());
  ASSERT_EQ(levels.size(), 200u);
  // Gravity 0 counts as known from the start, so it is never held to the newcomer rules below.
  std::set<int> seen{0};
  for (size_t i = 0; i < levels.size(); ++i) {
    const EditableData& l = *levels[i];
    const int number = static_cast<int>(i) + 1;
    EXPECT_EQ(l.isChallenge, number % 10 == 0) << "level " << number;
    int tiles = 0;
    for (const SaveableNode& n : *l.serializableNodes) tiles += n.nodeType == NODE_TYPE::NORMAL;
    // Pairs are tiles / 2 at two seconds each: 14 tiles are 7 pairs and need a time of at least
    // 14.
    EXPECT_GE(l.time, 2 * tiles / 2) << "level " << number;
    // insert reports false for a gravity already met, so only the first level of each rule goes
    // on. As that level may not be a challenge, a new rule cannot arrive at level 10, 20 and so
    // on.
    if (!seen.insert(static_cast<int>(l.gravity)).second) continue;
    EXPECT_LE(tiles, 64) << "level " << number << " brings in gravity " << static_cast<int>(l.gravity);
    EXPECT_TRUE(l.bombTimer.empty()) << "level " << number;
    EXPECT_EQ(l.numberHammer, 0) << "level " << number;
    EXPECT_FALSE(l.isChallenge) << "level " << number;
  }
}

// A level that cannot be read keeps its place: every later level keeps its
// number, and so the records stored under it.
TEST(LevelCatalog, ABadLevelFileKeepsItsPlaceWithOneLogLineNamingIt) {
  TempDir dir;
  Json first = SmallLevel();
  first["time"] = 11;
  Json last = SmallLevel();
  last["time"] = 22;
  Json gap = SmallLevel();
  // Cells are listed by column, 6 rows to each, so index 8 is column 1, row 2 (1 * 6 + 2), the
  // cell the log line names.
  gap["serializableNodes"].erase(gap["serializableNodes"].begin() + 8);
  Json wrongType = SmallLevel();
  wrongType["numberHammer"] = "two";
  dir.Write("first.json", first.dump());
  // The text breaks off after 21 bytes, so the parser's error falls at byte 22.
  const std::string corrupt = dir.Write("corrupt.json", "{\"gravity\": 3, \"time\"");
  const std::string gapFile = dir.Write("gap.json", gap.dump());
  const std::string typeFile = dir.Write("type.json", wrongType.dump());
  dir.Write("last.json", last.dump());
  const std::string index = dir.Write(
      "index.json", R"(["first.json", "corrupt.json", "missing.json", "gap.json", "type.json", 7, "last.json"])");

  LogCapture log;
  const auto levels = LoadLevelCatalog(index);
  ASSERT_EQ(levels.size(), 7u);
  EXPECT_EQ(levels[0]->time, 11);
  for (size_t i = 1; i <= 5; ++i) EXPECT_EQ(levels[i], nullptr) << "level " << i + 1;
  ASSERT_NE(levels[6], nullptr);
  EXPECT_EQ(levels[6]->time, 22) << "the last level is still level 7";
  EXPECT_EQ(log.Lines().size(), 5u);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Level file " + corrupt +
                                           " (level 2) is unavailable: not valid JSON (syntax error at byte 22)"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Level file " + dir.File("missing.json") + " (level 3) is unavailable: cannot be read (No such file or directory)"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Level file " + gapFile +
                                           " (level 4) is unavailable: serializableNodes: no cell for col 1, row 2 (and 1 more fault)"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Level file " + typeFile +
                                           " (level 5) is unavailable: numberHammer: must be a whole number, is a string"));
  // Index faults count entries from 0, so [5] is level 6; file faults give the level number from
  // 1.
  EXPECT_TRUE(log.Has(LogLevel::Error, "Level index " + index + " [5]: must be a level file name, is a number"));
}

TEST(LevelCatalog, AnUnusableIndexGivesAnEmptyCatalogueAndOneLogLine) {
  TempDir dir;
  const std::string notList = dir.Write("index.json", R"({"levels": []})");
  const struct {
    std::string path;
    std::string line;
  } cases[] = {
      {dir.File("nothing.json"), "Level index " + dir.File("nothing.json") + ": cannot be read (No such file or directory); no levels loaded"},
      {notList, "Level index " + notList + ": must be a JSON array of level file names, is an object; no levels loaded"},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps the count of one line to that case alone.
    LogCapture log;
    EXPECT_TRUE(LoadLevelCatalog(c.path).empty());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Has(LogLevel::Error, c.line)) << (log.Lines().empty() ? "" : log.Lines().front().text);
  }
}
