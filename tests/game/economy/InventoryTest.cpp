// The inventory: first start, relative and forced changes, the stored
// counts, and the item display.
#include <gtest/gtest.h>

#include "game/economy/EconomySceneFixture.h"
#include "engine/Log.h"

namespace {
// Tests the inventory in a small scene of its own, without the rest of the game. SetUp() puts an
// in-memory store in place of the current one and TearDown() puts the old one back. Build() makes
// a new scene with the given items on the same store, so calling it twice in a test acts as a
// restart. An inventory from an earlier Build() is gone once the next one runs.
class InventoryTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = Prefs::Use(std::make_unique<MemoryPrefs>()); }
  void TearDown() override {
    // The scene goes first, while the test's store is still in place, so nothing it does on its
    // way out can reach the store that is put back.
    scene_.reset();
    Prefs::Use(std::move(previous_));
  }
  // A scene holding only the inventory, configured with `items` (type, InitValue).
  InventoryManager* Build(std::vector<std::pair<ITEM_TYPE, int>> items) {
    scene_.reset();
    scene_ = std::make_unique<Scene>();
    auto config = std::make_shared<InventoryConfig>();
    for (auto [type, init] : items) {
      auto item = std::make_shared<InventoryItemData>();
      item->type = type;
      item->InitValue = init;
      item->iconSprite = std::string("icon_") + ItemTypeName(type);
      config->listItem.push_back(item);
    }
    InventoryManager* inv = nullptr;
    {
      // The config is handed over before the batch closes, so the inventory has its items by the
      // time the new objects are complete.
      Scene::CreationBatch batch(*scene_);
      inv = scene_->CreateObject("Inventory")->AddComponent<InventoryManager>();
      inv->SetConfig(config);
      counter_ = scene_->CreateObject("Counter")->AddComponent<EventCounter>();
    }
    // Listening starts only now, so updates sent before this point are not counted.
    counter_->Listen(Events::UpdateInventory);
    return inv;
  }
  std::unique_ptr<Scene> scene_;
  EventCounter* counter_ = nullptr;

 private:
  std::unique_ptr<PrefsStore> previous_;
};
}  // namespace

TEST_F(InventoryTest, FirstStartShowsInitValuesAndStoresNothing) {
  InventoryManager* inv = Build({{ITEM_TYPE::COIN, 100}, {ITEM_TYPE::HELP_SHUFFLING, 2}});
  EXPECT_EQ(inv->GetItemValue(ITEM_TYPE::COIN), 100);
  EXPECT_FALSE(Prefs::HasKey("ITEM_VALUECOIN"));
  // listItem keeps the order of the config, so index 1 is the second item passed to Build().
  EXPECT_EQ(inv->GetKeyItem(*inv->listItem[1]), "ITEM_VALUEHELP_SHUFFLING");
}

TEST_F(InventoryTest, ChangesAreStoredAtOnceAndNeverGoBelowZero) {
  InventoryManager* inv = Build({{ITEM_TYPE::COIN, 20}, {ITEM_TYPE::HELP_SHUFFLING, 2}});
  // 20 - 30 would be -10; the count stops at 0, and that 0 is what gets stored.
  inv->UpdateItem(ITEM_TYPE::COIN, -30, false);
  EXPECT_EQ(inv->GetItemValue(ITEM_TYPE::COIN), 0);
  EXPECT_EQ(Prefs::GetInt("ITEM_VALUECOIN", -1), 0);
  EXPECT_EQ(counter_->Count(Events::UpdateInventory), 1);

  // A forced change sets the count instead of adding to it: twice 5 gives 5, where adding would
  // give 2 + 5 + 5 = 12.
  inv->UpdateItem(ITEM_TYPE::HELP_SHUFFLING, 5, true);
  inv->UpdateItem(ITEM_TYPE::HELP_SHUFFLING, 5, true);
  EXPECT_EQ(inv->GetItemValue(ITEM_TYPE::HELP_SHUFFLING), 5);

  // A restart reads the stored counts; InitValue no longer matters.
  inv = Build({{ITEM_TYPE::COIN, 20}, {ITEM_TYPE::HELP_SHUFFLING, 2}});
  // A stored 0 counts as a value, so the coins do not go back to 20.
  EXPECT_EQ(inv->GetItemValue(ITEM_TYPE::COIN), 0);
  EXPECT_EQ(inv->GetItemValue(ITEM_TYPE::HELP_SHUFFLING), 5);
}

TEST_F(InventoryTest, UnconfiguredTypeIsLoggedAndChangesNothing) {
  InventoryManager* inv = Build({{ITEM_TYPE::COIN, 10}});
  LogCapture log;
  inv->UpdateItem(ITEM_TYPE::GEM, 3, false);
  EXPECT_EQ(inv->GetItemValue(ITEM_TYPE::GEM), 0);
  EXPECT_EQ(counter_->Count(Events::UpdateInventory), 0);
  EXPECT_FALSE(Prefs::HasKey("ITEM_VALUEGEM"));
  // The change and the read together log two errors.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Has(LogLevel::Error, "null inventory item GEM"));
}

TEST_F(InventoryTest, TwoRecordsOfOneTypeShareTheKeyAndOnlyTheFirstIsFound) {
  // Written before the inventory exists, so both records read 42 when it starts.
  Prefs::SetInt("ITEM_VALUECOIN", 42);
  InventoryManager* inv = Build({{ITEM_TYPE::COIN, 1}, {ITEM_TYPE::COIN, 2}});
  EXPECT_EQ(inv->listItem[0]->value, 42);
  EXPECT_EQ(inv->listItem[1]->value, 42);
  inv->UpdateItem(ITEM_TYPE::COIN, 1, false);
  EXPECT_EQ(inv->listItem[0]->value, 43);
  // The change reaches the first record only; the second keeps in memory what it read at the
  // start.
  EXPECT_EQ(inv->listItem[1]->value, 42);
}

TEST_F(InventoryTest, DebugItemLogsNameAndCount) {
  InventoryManager* inv = Build({{ITEM_TYPE::HELP_REMOVE_ITEM, 4}});
  // Capturing starts after Build(), as the whole list of lines is compared and one extra line
  // would fail the test.
  LogCapture log;
  inv->listItem[0]->DebugItem();
  EXPECT_EQ(log.Lines(), (std::vector<LogCapture::Line>{{LogLevel::Info, "HELP_REMOVE_ITEM 4"}}));
}

TEST_F(InventoryTest, ItemDisplayFollowsTheCountUnlessIconOnly) {
  InventoryManager* inv = Build({{ITEM_TYPE::COIN, 7}});
  // The text is preset to "label", so a display that leaves it alone can be told from one that
  // writes a count.
  auto display = [&](bool iconOnly) {
    SceneObject* o = scene_->CreateObject("Display");
    InventoryItemUI* ui = o->AddComponent<InventoryItemUI>();
    ui->itemType = ITEM_TYPE::COIN;
    ui->UpdateIconOnly = iconOnly;
    ui->icon = o->AddComponent<Image>();
    ui->textValue = scene_->CreateObject("Label", o)->AddComponent<Text>();
    ui->textValue->text = "label";
    return ui;
  };
  InventoryItemUI* counting = display(false);
  InventoryItemUI* iconOnly = display(true);
  scene_->Tick(1.0f / 60);
  EXPECT_EQ(counting->textValue->text, "7");
  EXPECT_EQ(counting->icon->sprite, "icon_COIN");
  EXPECT_EQ(iconOnly->icon->sprite, "icon_COIN");
  // No tick follows: the update event alone takes the counting display from 7 to 12.
  inv->UpdateItem(ITEM_TYPE::COIN, 5, false);
  EXPECT_EQ(counting->textValue->text, "12");
  EXPECT_EQ(iconOnly->textValue->text, "label");
}
