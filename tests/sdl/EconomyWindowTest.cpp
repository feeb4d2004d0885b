// The economy through the window's own event path (dummy video driver, SDL
// mouse events at window coordinates), on a store on disk: a help used from
// its button, a rewarded video watched for a help, a purchase in the shop, a
// free spin paying into the inventory; and the drawn parts fitting their boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "app/game/GameApp.h"
#include "engine/AdSdk.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TextMetrics.h"
#include "engine/Visuals.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/economy/FairyShop.h"
#include "game/economy/HelpButton.h"
#include "game/economy/InventoryManager.h"
#include "game/economy/Spin.h"
#include "game/flow/GameManager.h"
#include "game/ui/UiManager.h"
#include "sdl/GameWindowSupport.h"
#include "support/TempDir.h"

namespace {

class EconomyWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Videos load at once and the simulated player watches them to the end.
    AdSdk::Configure({.fill = 1, .latency = 0.2, .thread = AdSdk::ReportThread::Inline,
                      .video = AdSdk::VideoAction::Watch, .videoSeconds = 1});
  }
  void TearDown() override { AdSdk::Configure({}); }

  std::unique_ptr<GameApp> Start() {
    GameOptions options;
    options.dataDir = data.Path();
    options.seed = 5;
    options.seedGiven = true;
    auto app = std::make_unique<GameApp>(options);
    std::string error;
    EXPECT_TRUE(app->OpenWindow({}, error)) << error;
    Run(*app, 1.0f);
    return app;
  }
  static void Run(GameApp& app, float seconds) { RunWindowFrames(app, seconds); }
  static void Click(GameApp& app, const SceneObject* o) { ClickInWindow(app, o, 0.1f); }
  static SceneObject* At(GameApp& app, const std::string& path) {
    SceneObject* o = app.Game().scene->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  static int Count(GameApp& app, ITEM_TYPE t) { return app.Game().inventory->GetItemValue(t); }
  static int Lit(GameApp& app) {
    int n = 0;
    for (Node* node : app.Game().grid->GetListActiveItem()) n += node->suggestObj->activeInHierarchy();
    return n;
  }

  TempDir data;
};

TEST_F(EconomyWindowTest, HelpVideoShopAndWheelPayIntoTheInventory) {
  auto app = Start();
  GameScene& g = app->Game();
  Click(*app, At(*app, "Canvas/HomeScreen/PlayButton"));
  ASSERT_TRUE(g.game->IsInGamePlay);

  // A help from its button: one fewer, the pair lit, the badge follows.
  const std::string row = "Canvas/BoardScene/GamePlayUI/HelpRow/";
  const int finds = Count(*app, ITEM_TYPE::HELP_FIND_MOVE);
  ASSERT_GT(finds, 0);
  Click(*app, At(*app, row + "Help_HELP_FIND_MOVE"));
  EXPECT_EQ(Count(*app, ITEM_TYPE::HELP_FIND_MOVE), finds - 1);
  EXPECT_EQ(Lit(*app), 2);
  EXPECT_EQ(At(*app, row + "Help_HELP_FIND_MOVE/Badge/Count")->GetComponent<Text>()->text, std::to_string(finds - 1));

  // None left: the button offers a video; watched, three helps arrive.
  g.inventory->UpdateItem(ITEM_TYPE::HELP_REMOVE_ITEM, 0, true);
  Click(*app, At(*app, row + "Help_HELP_REMOVE_ITEM"));
  ASSERT_TRUE(g.ui->popupvideo->sceneObject()->activeInHierarchy());
  Click(*app, FindButton(g.ui->popupvideo->sceneObject(), "OkButton")->sceneObject());
  Run(*app, 2.0f);
  EXPECT_FALSE(g.ui->popupvideo->sceneObject()->activeInHierarchy());
  EXPECT_EQ(Count(*app, ITEM_TYPE::HELP_REMOVE_ITEM), 3);
  EXPECT_EQ(Prefs::GetInt("ITEM_VALUEHELP_REMOVE_ITEM", -1), 3);

  // The in-game shop: a shuffle pack for coins.
  const int coins = Count(*app, ITEM_TYPE::COIN);
  const int shuffles = Count(*app, ITEM_TYPE::HELP_SHUFFLING);
  Click(*app, At(*app, "Canvas/BoardScene/GamePlayUI/ShopButton"));
  ASSERT_TRUE(g.ui->shopScreen->sceneObject()->activeInHierarchy());
  HelpItemShopBanner* pack = nullptr;
  for (HelpItemShopBanner* r : g.shopRows.coinRows)
    if (r->itemType == ITEM_TYPE::HELP_SHUFFLING) pack = r;
  ASSERT_NE(pack, nullptr);
  ASSERT_GE(coins, pack->cost);
  Click(*app, pack->buyWithCoinGroup);
  EXPECT_EQ(Count(*app, ITEM_TYPE::COIN), coins - pack->cost);
  EXPECT_EQ(Count(*app, ITEM_TYPE::HELP_SHUFFLING), shuffles + pack->numberItem);
  Click(*app, FindButton(g.ui->shopScreen->sceneObject(), "CloseButton")->sceneObject());
  EXPECT_FALSE(g.ui->shopScreen->sceneObject()->activeInHierarchy());

  // Home, then a free spin: the slot under the pointer is paid.
  g.game->OnPause();
  Run(*app, 0.3f);
  Click(*app, FindButton(g.ui->pausePopup->sceneObject(), "HomeButton")->sceneObject());
  Click(*app, At(*app, "Canvas/HomeScreen/SpinButton"));
  ASSERT_TRUE(g.ui->spinScreen->sceneObject()->activeInHierarchy());
  SpinUI* spin = g.ui->spinScreen->sceneObject()->GetComponent<SpinUI>();
  ASSERT_NE(spin, nullptr);
  std::map<ITEM_TYPE, int> before;
  for (const auto& item : g.inventory->listItem) before[item->type] = item->value;
  Click(*app, spin->buttonFreeSpin);
  ASSERT_TRUE(spin->spin->Spinning());
  Run(*app, 10.5f);
  ASSERT_FALSE(spin->spin->Spinning());
  const int slot = static_cast<int>(std::lround(spin->spin->ReportedRotation() / spin->spin->anglePerItem)) % 8;
  const SpinItemReward& won = *spin->spin->listSpin[static_cast<size_t>(slot)]->itemReward;
  EXPECT_EQ(Count(*app, won.itemType), before[won.itemType] + won.itemCount);
  EXPECT_TRUE(spin->itemResult->sceneObject()->activeInHierarchy());
  EXPECT_EQ(spin->itemResult->textValue->text, won.itemTextForDisplay);
  EXPECT_EQ(Prefs::GetInt("SpinCount", 0), 1);
}

// Every label of the economy's drawn parts fits its box as the fonts draw
// it, and every row's parts lie inside their row.
TEST_F(EconomyWindowTest, DrawnPartsFitTheirBoxes) {
  auto app = Start();
  GameScene& g = app->Game();
  ASSERT_TRUE(TextMetrics::HasMeasurer());
  // Open the shop's fairy tab once so its rows are made and filled.
  Click(*app, At(*app, "Canvas/HomeScreen/ShopButton"));
  Click(*app, At(*app, "Canvas/ShopScreen/Panel/Tabs/Fairies"));
  ASSERT_FALSE(g.shopRows.fairyShop->listShopItem.empty());

  std::function<void(SceneObject*, const std::string&)> walk = [&](SceneObject* o, const std::string& where) {
    for (size_t i = 0; i < o->ChildCount(); ++i) walk(o->Child(i), where + "/" + o->Child(i)->name);
    const Text* t = o->GetComponent<Text>();
    if (!t || t->text.empty()) return;
    const auto size = TextMetrics::MeasureInBox(*t, o->size.x);
    ASSERT_TRUE(size);
    EXPECT_LE(size->x, o->size.x + 1) << where << " '" << t->text << "'";
    EXPECT_LE(size->y, o->size.y * 1.35f) << where << " '" << t->text << "'";
  };
  auto insideRow = [&](SceneObject* row) {
    for (size_t i = 0; i < row->ChildCount(); ++i) {
      const SceneObject* c = row->Child(i);
      const float halfW = c->size.x * c->localScale.x / 2, halfH = c->size.y * c->localScale.y / 2;
      EXPECT_LE(std::abs(c->localPosition.x) + halfW, row->size.x / 2 + 1) << row->name << "/" << c->name;
      EXPECT_LE(std::abs(c->localPosition.y) + halfH, row->size.y / 2 + 1) << row->name << "/" << c->name;
    }
  };
  for (auto* r : g.shopRows.coinRows) {
    walk(r->sceneObject(), r->sceneObject()->name);
    insideRow(r->sceneObject());
  }
  for (auto* r : g.shopRows.videoRows) insideRow(r->sceneObject());
  for (auto* r : g.shopRows.fairyShop->listShopItem) {
    // The longest texts a fairy row can hold: its name and its unlock level.
    walk(r->sceneObject(), r->sceneObject()->name);
    insideRow(r->sceneObject());
  }
  walk(g.ui->spinScreen->sceneObject(), "SpinScreen");
  for (HelpButton* b : g.helpButtons) {
    walk(b->sceneObject(), b->sceneObject()->name);
    // Round buttons large enough to hit, inside the 60 px safe area.
    const Vector3 p = b->sceneObject()->position();
    EXPECT_GE(b->sceneObject()->size.x, 88);
    EXPECT_LE(std::abs(p.x) + b->sceneObject()->size.x / 2, 540 - 60) << b->sceneObject()->name;
    EXPECT_LE(std::abs(p.y) + b->sceneObject()->size.y / 2, 960 - 60) << b->sceneObject()->name;
  }
}

}  // namespace
