// Values that come back from the store are bounded when read and sums of
// them saturate: a damaged count near the int limit plus a win's coins, or a
// score near it plus a match, was signed overflow; a clock near it went
// through float and back into an int.
#include <gtest/gtest.h>

#include <climits>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "game/board/CooldownTimer.h"
#include "game/board/GameGridManager.h"
#include "game/economy/InventoryManager.h"

namespace {
class StoredValueBounds : public ::testing::Test {
 protected:
  StoredValueBounds() : previous_(Prefs::Use(std::make_unique<MemoryPrefs>())) {}
  ~StoredValueBounds() override { Prefs::Use(std::move(previous_)); }

  InventoryManager& Inventory() {
    auto config = std::make_shared<InventoryConfig>();
    auto coin = std::make_shared<InventoryItemData>();
    coin->type = ITEM_TYPE::COIN;
    coin->InitValue = 20;
    config->listItem.push_back(coin);
    Scene::CreationBatch batch(scene);
    auto* inventory = scene.CreateObject("Inventory")->AddComponent<InventoryManager>();
    inventory->SetConfig(config);
    return *inventory;
  }

  Scene scene;

 private:
  std::unique_ptr<PrefsStore> previous_;
};

TEST_F(StoredValueBounds, ItemCountsAreBoundedWhenReadWithAWarningAndSumsSaturate) {
  const struct {
    int stored;
    int read;
  } cases[] = {{INT_MAX, kMaxItemCount}, {-5, 0}, {INT_MIN, 0}, {kMaxItemCount, kMaxItemCount}, {7, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Prefs::SetInt("ITEM_VALUECOIN", c.stored);
    LogCapture log;
    InventoryManager& inventory = Inventory();
    EXPECT_EQ(inventory.GetItemValue(ITEM_TYPE::COIN), c.read);
    EXPECT_EQ(log.Count(LogLevel::Warning), c.read == c.stored ? 0u : 1u);
    if (c.read != c.stored) {
      EXPECT_TRUE(log.Has(LogLevel::Warning, "The count of COIN under \"ITEM_VALUECOIN\" is " +
                                                 std::to_string(c.stored) + ", outside 0..1000000000; using " +
                                                 std::to_string(c.read)));
    }
    // A win's coins, then a price.
    inventory.UpdateItem(ITEM_TYPE::COIN, INT_MAX, false);
    EXPECT_EQ(inventory.GetItemValue(ITEM_TYPE::COIN), kMaxItemCount);
    EXPECT_EQ(Prefs::GetInt("ITEM_VALUECOIN"), kMaxItemCount);
    inventory.UpdateItem(ITEM_TYPE::COIN, INT_MIN, false);
    EXPECT_EQ(inventory.GetItemValue(ITEM_TYPE::COIN), 0);
    scene.DestroyImmediate(inventory.sceneObject());
  }
}

TEST_F(StoredValueBounds, AScoreStopsAtTheBoundAStoredBoardMayHold) {
  auto* grid = scene.CreateObject("Board")->AddComponent<GameGridManager>();
  grid->score = kMaxScore - 3;
  grid->AddCoin(5);
  EXPECT_EQ(grid->score, kMaxScore);
  grid->score = INT_MAX;  // only a board restored before scores were bounded
  grid->AddCoin(INT_MAX);
  EXPECT_EQ(grid->score, kMaxScore);
  grid->score = 4;
  grid->AddCoin(2);
  EXPECT_EQ(grid->score, 6);
}

TEST_F(StoredValueBounds, AClockBeyondTheIntRangeShowsAndSavesTheLimit) {
  SceneObject* o = scene.CreateObject("clock");
  auto* label = o->AddComponent<Text>();
  auto* timer = o->AddComponent<CooldownTimer>();
  timer->lbTime = label;
  const struct {
    float time;
    int whole;
    const char* shown;
  } cases[] = {{3e9f, INT_MAX, "2147483647"},
               {-3e9f, INT_MIN, "-2147483648"},
               {2147483520.0f, 2147483520, "2147483520"},
               {0.25f, 1, "0"}};
  for (const auto& c : cases) {
    timer->SetCooldownTime(c.time, c.time, nullptr);
    EXPECT_EQ(timer->GetCurrentTimeInt(), c.whole) << c.time;
    EXPECT_EQ(label->text, c.shown) << c.time;
  }
}
}  // namespace
