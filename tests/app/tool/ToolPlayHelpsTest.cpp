// pathpair-tool play --use-helps: the headless player spends helps, buys them
// in the shop when it has none, and the run reports the inventory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/Json.h"
#include "engine/SqlitePrefs.h"
#include "game/economy/InventoryManager.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {
namespace fs = std::filesystem;

Json Read(const fs::path& p) {
  std::ifstream in(p);
  return Json::parse(in);
}

// An asset directory with one level of a tight clock and a player who holds
// one show-a-move help, no remove-a-pair help and 250 coins.
class PlayHelpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path shipped = PATHPAIR_ASSET_DIR;
    fs::create_directories(assets_.path() / "levels");
    for (const char* f : {"fairies.json", "wheel.json", "pictures.json"})
      if (fs::exists(shipped / f)) fs::copy_file(shipped / f, assets_.path() / f);
    Json level = Read(shipped / "levels" / "level_007.json");
    level["time"] = 8;  // runs low before the last pair
    assets_.Write("levels/level_001.json", level.dump());
    assets_.Write("levels/index.json", R"(["level_001.json"])");
    Json items = Read(shipped / "items.json");
    for (Json& item : items["listItem"]) {
      if (item["type"] == "COIN") item["InitValue"] = 250;
      if (item["type"] == "HELP_FIND_MOVE") item["InitValue"] = 1;
      if (item["type"] == "HELP_REMOVE_ITEM") item["InitValue"] = 0;
    }
    assets_.Write("items.json", items.dump());
    setenv("PATHPAIR_ASSETS", assets_.Path().c_str(), 1);
  }
  void TearDown() override { unsetenv("PATHPAIR_ASSETS"); }

  TempDir assets_, data_;
};
}  // namespace

TEST_F(PlayHelpsTest, PlayerUsesBothHelpsAndBuysTheMissingOneWithCoins) {
  const ToolRun r = RunToolCaptured({"play", "--use-helps", "--data-dir", data_.Path(), "--seed", "1"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("level 1: win"), std::string::npos) << r.out;
  // The remove-a-pair pack of three costs 200: two left after one use.
  EXPECT_NE(r.out.find(", Find a pair 0, Shuffle 2, Remove a pair 2, New background 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("helps: used 2 (Find a pair 1, Remove a pair 1), bought 1 pack for 200 coins\n"),
            std::string::npos)
      << r.out;

  // Without the option nothing is spent, and the counts are still reported.
  TempDir other;
  const ToolRun plain = RunToolCaptured({"play", "--data-dir", other.Path(), "--seed", "1"});
  EXPECT_NE(plain.out.find("inventory: Coins "), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find(", Find a pair 1, Shuffle 2, Remove a pair 0, New background 1\n"), std::string::npos)
      << plain.out;
  EXPECT_EQ(plain.out.find("helps: "), std::string::npos);
}

// What the run stores is what the coins went through: the start balance, plus
// what the win screens paid, minus what the shop took; a win is paid once.
TEST(PlayCoinsTest, TheStoredBalanceIsTheStartPlusWhatWasPaidMinusWhatWasSpent) {
  TempDir assets;
  const fs::path shipped = PATHPAIR_ASSET_DIR;
  fs::create_directories(assets.path() / "levels");
  for (const char* f : {"fairies.json", "wheel.json", "pictures.json"})
    if (fs::exists(shipped / f)) fs::copy_file(shipped / f, assets.path() / f);
  Json index = Json::array();
  for (const char* f : {"level_001.json", "level_002.json", "level_003.json"}) {
    fs::copy_file(shipped / "levels" / f, assets.path() / "levels" / f);
    index.push_back(f);
  }
  assets.Write("levels/index.json", index.dump());
  // One show-a-move help: the second level's must be bought.
  constexpr int kStart = 250;
  Json items = Read(shipped / "items.json");
  for (Json& item : items["listItem"]) {
    if (item["type"] == "COIN") item["InitValue"] = kStart;
    if (item["type"] == "HELP_FIND_MOVE") item["InitValue"] = 1;
  }
  assets.Write("items.json", items.dump());
  setenv("PATHPAIR_ASSETS", assets.Path().c_str(), 1);

  for (const bool useHelps : {false, true}) {
    SCOPED_TRACE(useHelps ? "--use-helps" : "no helps");
    TempDir data;
    std::vector<std::string> args{"play", "--levels", "1-3", "--data-dir", data.Path(), "--seed", "1"};
    if (useHelps) args.push_back("--use-helps");
    const ToolRun r = RunToolCaptured(args);
    ASSERT_EQ(r.code, 0) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("coins earned ([0-9]+)"))) << r.out;
    const int paid = std::stoi(m[1]);
    EXPECT_GT(paid, 0) << r.out;
    int spent = 0;
    if (useHelps) {
      ASSERT_TRUE(std::regex_search(r.out, m, std::regex("for ([0-9]+) coins\n"))) << r.out;
      spent = std::stoi(m[1]);
      EXPECT_GT(spent, 0) << r.out;
    }
    std::string error;
    auto store = SqlitePrefs::Open(data.path(), error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetInt(InventoryManager::KEY_ITEM_VALUE + "COIN", -1), kStart + paid - spent) << r.out;
    EXPECT_NE(r.out.find("inventory: Coins " + std::to_string(kStart + paid - spent) + ","), std::string::npos)
        << r.out;
  }
  unsetenv("PATHPAIR_ASSETS");
}
