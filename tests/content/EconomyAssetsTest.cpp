// The authored item, fairy and wheel files: what the checker says about a
// broken one, what the game does with it, and what the shipped files hold.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "content/EconomyAssets.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {
Json ReadAsset(const std::string& path) {
  std::ifstream in(path);
  return Json::parse(in);
}

// Runs the checker on one edited copy of a shipped file; returns its output.
ToolRun CheckEdited(const TempDir& dir, const std::string& name, const Json& j) {
  return RunToolCaptured({"check", dir.Write(name, j.dump())});
}
}  // namespace

TEST(EconomyAssets, ShippedFilesAreSoundAndGiveEveryFeatureSomethingToDo) {
  const ToolRun r = RunToolCaptured({"check", ItemsAssetPath(), FairiesAssetPath(), WheelAssetPath()});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "checked 0 level files and 3 economy files: no faults\n");

  // A new player can try each help and has coins to buy with.
  const ItemsFile items = ReadItemsFile(ItemsAssetPath());
  std::set<ITEM_TYPE> types;
  for (const auto& item : items.config->listItem) {
    types.insert(item->type);
    if (item->type != ITEM_TYPE::GEM) {
      EXPECT_GT(item->InitValue, 0) << item->Name;
    }
  }
  EXPECT_EQ(types.size(), 6u);

  // Fairies: one free from the start, some by level, some for coins, some by
  // video, each with a picture of its own.
  const FairiesFile fairies = ReadFairiesFile(FairiesAssetPath());
  int free = 0, byLevel = 0, byCoins = 0, byVideo = 0;
  std::set<std::string> pictures;
  for (const FairyRecord& f : fairies.fairies) {
    const FairyItemData& d = *f.data;
    if (!d.isLockByDefault) ++free;
    else if (d.unlockByVideoAds) ++byVideo;
    else if (d.levelUnlock > 0) ++byLevel;
    else if (d.coinToUnlock > 0) ++byCoins;
    ASSERT_TRUE(f.templateSprite) << d.id;
    EXPECT_TRUE(pictures.insert(*f.templateSprite).second) << d.id << " shares its picture";
  }
  EXPECT_GE(free, 1);
  EXPECT_GE(byLevel, 2);
  EXPECT_GE(byCoins, 2);
  EXPECT_GE(byVideo, 1);

  // The wheel eases out: fast at first, slow at the end.
  const WheelFile wheel = ReadWheelFile(WheelAssetPath());
  EXPECT_EQ(wheel.wheel.slots.size(), 8u);
  const AnimationCurve& c = wheel.wheel.curve;
  EXPECT_GT(c.Evaluate(0.1f) - c.Evaluate(0.0f), c.Evaluate(1.0f) - c.Evaluate(0.9f));
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 1.0f);
}

// One edit of a shipped file per case, and the line the checker prints.
TEST(EconomyAssets, CheckerNamesFileAndFieldOfEachFault) {
  struct Case {
    const char* file;
    std::function<void(Json&)> edit;
    const char* line;  // after "PATH: "
  };
  const std::vector<Case> cases = {
      {"items.json", [](Json& j) { j["listItem"][2]["type"] = "HELP_TELEPORT"; },
       "listItem[2].type: unknown item type 'HELP_TELEPORT'"},
      {"items.json", [](Json& j) { j["listItem"][0]["InitValue"] = -5; },
       "listItem[0].InitValue: must not be negative, is -5"},
      {"items.json", [](Json& j) { j["listItem"][4]["type"] = "COIN"; },
       "listItem[4].type: COIN is already listItem[0]"},
      {"items.json", [](Json& j) { j["listItem"][1]["InitValue"] = 2.5; },
       "listItem[1].InitValue: must be a whole number, is a fraction"},
      {"items.json", [](Json& j) { j["listItem"][1]["Nmae"] = "Gem"; }, "listItem[1].Nmae: not a field of an item"},
      {"fairies.json", [](Json& j) { j["fairyItemDatas"][4]["coinToUnlock"] = -300; },
       "fairyItemDatas[4].coinToUnlock: must not be negative, is -300"},
      {"fairies.json", [](Json& j) { j["fairyItemDatas"][2].erase("coinToUnlock"); },
       "fairyItemDatas[2].coinToUnlock: a locked fairy sold for coins needs a price above 0"},
      {"fairies.json", [](Json& j) { j["fairyItemDatas"][4]["id"] = "bluebell"; },
       "fairyItemDatas[4].id: error fairy data: same id at 1 and 4 (file records 1 and 4)"},
      {"fairies.json", [](Json& j) { j["fairyItemDatas"][0]["fairyTemplate"]["sprite"] = "emoji:ZZ"; },
       "fairyItemDatas[0].fairyTemplate.sprite: 'emoji:ZZ' is no picture id (a sprite name or emoji:HEX)"},
      {"wheel.json", [](Json& j) { j["slots"].erase(7); }, "slots: a wheel needs 8 slots, has 7"},
      {"wheel.json", [](Json& j) { j["slots"][3]["itemCount"] = -1; },
       "slots[3].itemCount: must not be negative, is -1"},
      {"wheel.json", [](Json& j) { j["slots"][5]["itemType"] = "NONE"; }, "slots[5].itemType: unknown item type 'NONE'"},
      {"wheel.json", [](Json& j) { j["animationCurve"]["keys"][1]["value"] = 1.5; },
       "animationCurve.keys[1].value: must be from 0 to 1, is 1.5"},
      {"wheel.json", [](Json& j) { j["animationCurve"]["keys"][0]["outTangent"] = 6; },
       "animationCurve: goes outside 0..1 (1.01 at time 0.255)"},
      {"wheel.json", [](Json& j) { j["spinSpeed"] = 0; }, "spinSpeed: must be from 1 to 20, is 0"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string shipped = std::string(c.file) == "items.json"     ? ItemsAssetPath()
                                : std::string(c.file) == "fairies.json" ? FairiesAssetPath()
                                                                        : WheelAssetPath();
    Json j = ReadAsset(shipped);
    c.edit(j);
    const ToolRun r = CheckEdited(dir, c.file, j);
    EXPECT_EQ(r.code, 1) << c.line;
    EXPECT_EQ(r.out, dir.File(c.file) + ": " + c.line + "\nchecked 0 level files and 1 economy file: 1 fault\n");
  }
}

// Across the files: a slot paying an item that is not configured, a fairy
// waiting for a level past the catalogue.
TEST(EconomyAssets, CheckerComparesTheFilesWithEachOther) {
  TempDir dir;
  Json items = ReadAsset(ItemsAssetPath());
  items["listItem"].erase(1);  // no gems
  Json fairies = ReadAsset(FairiesAssetPath());
  fairies["fairyItemDatas"][3]["levelUnlock"] = 46;
  const std::string i = dir.Write("items.json", items.dump()), f = dir.Write("fairies.json", fairies.dump());
  EXPECT_EQ(CheckEconomyFiles(i, f, WheelAssetPath(), 45),
            (std::vector<std::string>{
                WheelAssetPath() + ": slots[6].itemType: GEM is not an item of " + i,
                f + ": fairyItemDatas[3].levelUnlock: level 46 is past the last level of the catalogue (45)"}));
  EXPECT_TRUE(CheckEconomyFiles(ItemsAssetPath(), FairiesAssetPath(), WheelAssetPath(), 25).empty())
      << "level 25 is the last one a shipped fairy waits for";
}

TEST(EconomyAssets, UnusableFilesAreFaultsAndTheGameFallsBack) {
  TempDir dir;
  struct Case {
    std::string text;
    const char* fault;
  };
  const std::vector<Case> cases = {
      {"{ not json", "not valid JSON (syntax error at byte 4)"},
      {"[1, 2]", "must be a JSON object, is array"},
      {std::string(2 * 1024 * 1024 + 8, ' ') + "{}", "too large (2097162 bytes; the limit is 2097152)"},
      {std::string(70, '[') + std::string(70, ']'), "nested more than 64 deep, which no record of the game is"}};
  for (const Case& c : cases) {
    const std::string path = dir.Write("wheel.json", c.text);
    const ToolRun r = RunToolCaptured({"check", path});
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), path + ": " + c.fault);
    LogCapture log;
    const WheelConfig w = LoadWheelConfig(path);
    EXPECT_EQ(w.slots.size(), 8u);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Has(LogLevel::Error, path + ": " + c.fault + "; using the built-in wheel"));
  }
  LogCapture log;
  EXPECT_EQ(LoadInventoryConfig(dir.File("missing.json"))->listItem.size(), 6u);
  EXPECT_EQ(LoadFairyList(dir.File("missing.json")).size(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

// A bad record is left out with one warning, however many faults it has;
// the rest of the file is used.
TEST(EconomyAssets, GameSkipsABadRecordWithOneWarning) {
  TempDir dir;
  Json items = ReadAsset(ItemsAssetPath());
  items["listItem"][3]["type"] = "HELP_TELEPORT";
  items["listItem"][3]["InitValue"] = -1;
  const std::string path = dir.Write("items.json", items.dump());
  LogCapture log;
  const auto config = LoadInventoryConfig(path);
  ASSERT_EQ(config->listItem.size(), 5u);
  for (const auto& item : config->listItem) EXPECT_NE(item->type, ITEM_TYPE::HELP_SHUFFLING);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, path + ": listItem[3] skipped (listItem[3].type: unknown item type 'HELP_TELEPORT')");

  // Two fairies with one id would share one stored unlock: the first stays.
  Json fairies = ReadAsset(FairiesAssetPath());
  fairies["fairyItemDatas"][6]["id"] = "moth";
  const std::string fpath = dir.Write("fairies.json", fairies.dump());
  log.Clear();
  const auto list = LoadFairyList(fpath);
  EXPECT_EQ(list.size(), fairies["fairyItemDatas"].size() - 1);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Has(LogLevel::Warning, fpath + ": fairyItemDatas[6] skipped (id: 'moth' is used twice)"));

  // A wheel without a usable slot turns the built-in slots.
  log.Clear();
  EXPECT_EQ(LoadWheelConfig(dir.Write("wheel.json", R"({"spinSpeed": 2, "freeTime": 1, "slots": []})")).slots.size(), 8u);
  EXPECT_TRUE(log.Has(LogLevel::Warning, dir.File("wheel.json") + ": no usable slot; the wheel turns the built-in ones"));

  // A bad curve gives way to the built-in one; the slots stay.
  Json wheel = ReadAsset(WheelAssetPath());
  wheel["animationCurve"]["keys"][1]["time"] = 0;
  wheel["slots"][0]["itemCount"] = 7;
  const WheelConfig w = LoadWheelConfig(dir.Write("wheel.json", wheel.dump()));
  EXPECT_EQ(w.slots[0].itemCount, 7);
  EXPECT_FLOAT_EQ(w.curve.Evaluate(0.5f), DefaultWheelConfig().curve.Evaluate(0.5f));
}
