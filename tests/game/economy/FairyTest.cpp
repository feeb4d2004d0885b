// Fairies: which ones fly from a match, unlocking by level, coins and video,
// the shop rows, and the flight itself.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Tween.h"
#include "game/economy/EconomySceneFixture.h"
#include "game/economy/FairyManager.h"
#include "game/economy/FairyShop.h"
#include "game/ui/WinScreen.h"

namespace {
// Runs the fairy tests in the whole game scene, on the manager the game itself uses. Fairy() hands
// out live config records, so a test can lock, relabel or renumber a fairy and the manager works
// with that change. AddShop() builds a shop by hand, and Row() picks out one of its rows.
// Rebuild() replaces the scene but keeps the store, so an unlock that is still there afterwards
// was read back from its key. Scene pointers taken before a Rebuild() must not be used after it.
class FairyTest : public EconomySceneTest {
 protected:
  FairyManager& fairies() { return *game_->fairies; }
  // Searches by id and returns the shared record itself, not a copy. An unknown id records a
  // failure and returns null, so a caller that dereferences the result must pass an id that
  // exists.
  std::shared_ptr<FairyItemData> Fairy(const std::string& id) {
    for (auto& f : fairies().fairyItemDatas)
      if (f->id == id) return f;
    ADD_FAILURE() << "no fairy " << id;
    return nullptr;
  }
  // A shop with a row template as the scene authors it, under a fresh parent.
  FairyShop* AddShop() {
    Scene& s = *game_->scene;
    SceneObject* holder = s.CreateObject("Shop");
    SceneObject* templates = s.CreateObject("Templates", holder);
    // The holder is switched off rather than the row, so the template stays out of play while the
    // row's own active flag is left as it was.
    templates->SetActive(false);
    SceneObject* row = s.CreateObject("Row", templates);
    FairyShopItem* item = row->AddComponent<FairyShopItem>();
    item->fairyParent = s.CreateObject("FairyAt", row);
    item->buyWithCoinButton = s.CreateObject("Coin", row);
    item->buyWithVideoButton = s.CreateObject("Video", row);
    item->lockIcon = s.CreateObject("Lock", row);
    item->unlockedGroup = s.CreateObject("Unlocked", row);
    item->textName = s.CreateObject("Name", row)->AddComponent<Text>();
    item->textCostCoinValue = s.CreateObject("Cost", row)->AddComponent<Text>();
    item->unlockLevelText = s.CreateObject("Level", row)->AddComponent<Text>();
    // The template and the parent are set after the shop is added but before the first tick,
    // because the shop needs both when it builds its rows.
    FairyShop* shop = holder->AddComponent<FairyShop>();
    shop->shopItemTemplate = item;
    shop->parent = s.CreateObject("Rows", holder);
    s.Tick(1.0f / 60);  // the shop builds its rows
    s.Tick(1.0f / 60);  // the rows start
    return shop;
  }
  FairyShopItem* Row(FairyShop* shop, const std::string& id) {
    for (FairyShopItem* r : shop->listShopItem)
      if (r->itemData->id == id) return r;
    ADD_FAILURE() << "no row " << id;
    return nullptr;
  }
};
}  // namespace

TEST_F(FairyTest, FreshInstallReleasesOnlyTheFreeFairy) {
  // One comparison covers both sides: pixie must be unlocked and every other fairy locked.
  for (const auto& f : fairies().fairyItemDatas) EXPECT_EQ(f->isLock, f->id != "pixie") << f->id;
  // The pick is random, so a single draw could return pixie by luck even with locked fairies in
  // the pool. Twenty draws make that unlikely.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(fairies().GetRandomFairy()->id, "pixie");
  // Every fairy locked: matches release nothing, and still complete.
  Fairy("pixie")->isLock = true;
  EXPECT_EQ(fairies().GetRandomFairy(), nullptr);
  game().InitLevel(1, false);
  // The manager now returns null for a fairy. The match must take that and still be counted,
  // leaving matchCount at 1.
  PlayOneMatch();
  EXPECT_EQ(game_->grid->fairyParent->ChildCount(), 0u);
  EXPECT_EQ(grid().matchCount, 1);
}

TEST_F(FairyTest, FinishingTheLevelUnlocksItsFairiesOnceAndStoresThem) {
  auto list = fairies().GetListFairyUnlockByLevel(3);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->id, "bluebell");
  fairies().UnlockFairy(*list[0]);
  EXPECT_EQ(Prefs::GetInt("fairyData" + list[0]->id, 0), 1);
  EXPECT_EQ(counter->Count(Events::UpdateFairy), 1);
  // The list leaves out fairies that are already unlocked, so the same level gives bluebell the
  // first time and nothing the second.
  EXPECT_TRUE(fairies().GetListFairyUnlockByLevel(3).empty()) << "finishing level 3 again unlocks nothing more";
  EXPECT_FALSE(Prefs::HasKey("fairyDatapixie")) << "a free fairy has no key";

  // Through a real win of a level that unlocks one: stored, and kept after a restart.
  Fairy("bluebell")->levelUnlock = 1;
  // Both traces of the earlier unlock go, the stored key and the flag in memory, so that only the
  // win below can unlock bluebell again.
  Prefs::DeleteKey("fairyDatabluebell");
  Fairy("bluebell")->isLock = true;
  game().InitLevel(1, false);
  ClearBoard();
  grid().CheckFinishLevel();
  EXPECT_FALSE(Fairy("bluebell")->isLock);
  // The win screen shows it, still.
  Tick(2);
  WinScreen* win = static_cast<WinScreen*>(game_->ui->winPopup);
  ASSERT_TRUE(win->sceneObject()->activeSelf());
  EXPECT_TRUE(win->fairyUnlockGroup->activeSelf());
  ASSERT_EQ(win->fairyUnlockParent->ChildCount(), 1u);
  FairyItem* shown = win->fairyUnlockParent->Child(0)->GetComponent<FairyItem>();
  ASSERT_NE(shown, nullptr);
  Tick(0.1f);
  EXPECT_FALSE(shown->IsAnimating());
  // The win screen and its fairy die with the old scene. Fairy() looks the records up again in the
  // new manager, where bluebell can only be open through its key; thistle shows that the restart
  // does not open everything.
  Rebuild();
  EXPECT_FALSE(Fairy("bluebell")->isLock);
  EXPECT_TRUE(Fairy("thistle")->isLock);
}

TEST_F(FairyTest, ShopRowsShowTheWayToUnlockAndBuyWithCoins) {
  FairyShop* shop = AddShop();
  EXPECT_EQ(shop->listShopItem.size(), fairies().GetListFairyInShop().size());
  // The four rows cover the four cases: a coin price, a level to reach, a video, and a fairy that
  // is free from the start.
  FairyShopItem* moth = Row(shop, "moth");
  FairyShopItem* thistle = Row(shop, "thistle");
  FairyShopItem* coral = Row(shop, "coral");
  FairyShopItem* pixie = Row(shop, "pixie");

  EXPECT_EQ(moth->textName->text, "Moth");
  EXPECT_EQ(moth->textCostCoinValue->text, "300");
  EXPECT_TRUE(moth->buyWithCoinButton->activeSelf());
  EXPECT_FALSE(moth->buyWithVideoButton->activeSelf());
  EXPECT_TRUE(moth->lockIcon->activeSelf());
  EXPECT_EQ(moth->unlockLevelText->text, "");
  EXPECT_EQ(thistle->unlockLevelText->text, "Level unlock: 8");
  EXPECT_TRUE(coral->buyWithVideoButton->activeSelf());
  EXPECT_FALSE(coral->buyWithCoinButton->activeSelf());
  EXPECT_TRUE(pixie->unlockedGroup->activeSelf());
  EXPECT_FALSE(pixie->lockIcon->activeSelf());
  // Each row shows its fairy, still.
  ASSERT_EQ(moth->fairyParent->ChildCount(), 1u);
  FairyItem* shown = moth->fairyParent->Child(0)->GetComponent<FairyItem>();
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->IsAnimating());

  // One coin short of the price of 300. A refusal must leave both the lock and the coins as they
  // were.
  SetCount(ITEM_TYPE::COIN, 299);
  moth->OnClickBuyWithCoin();
  EXPECT_EQ(LastConfirm(), "ERROR / NOT ENOUGH COIN");
  EXPECT_TRUE(Fairy("moth")->isLock);
  EXPECT_EQ(Count(ITEM_TYPE::COIN), 299);

  // Exactly the price is enough: 300 - 300 leaves 0. The row changes its groups within the click,
  // as no tick runs before the checks.
  SetCount(ITEM_TYPE::COIN, 300);
  moth->OnClickBuyWithCoin();
  EXPECT_EQ(Count(ITEM_TYPE::COIN), 0);
  EXPECT_FALSE(Fairy("moth")->isLock);
  EXPECT_EQ(Prefs::GetInt("fairyDatamoth", 0), 1);
  EXPECT_TRUE(moth->unlockedGroup->activeSelf());
  EXPECT_FALSE(moth->buyWithCoinButton->activeSelf());
}

TEST_F(FairyTest, VideoUnlocksOnAWatchedVideoOnly) {
  FairyShop* shop = AddShop();
  FairyShopItem* coral = Row(shop, "coral");
  coral->OnClickBuyWithVideo();
  EXPECT_EQ(VideoText(), "Watch video to unlock fairy");
  // An unwatched video keeps the fairy locked. The offer is still the last screen opened, so its
  // callback can be called again below with true.
  FinishVideo(false);
  EXPECT_TRUE(Fairy("coral")->isLock);
  FinishVideo(true);
  EXPECT_FALSE(Fairy("coral")->isLock);
  EXPECT_TRUE(coral->unlockedGroup->activeSelf());
  Rebuild();
  EXPECT_FALSE(Fairy("coral")->isLock);
}

TEST_F(FairyTest, ReleasedFairyFliesOutAndIsGoneAfterFiveAndAHalfSeconds) {
  game().InitLevel(1, false);
  std::vector<Node*> pair = grid().GetCoupleCanMatch(false);
  pair[0]->OnClick();
  pair[1]->OnClick();
  SceneObject* holder = game_->grid->fairyParent;
  // Waits at most 60 ticks, one second, and stops on the frame the fairy appears, so the times
  // below count from its release.
  for (int i = 0; i < 60 && holder->ChildCount() == 0; ++i) game_->scene->Tick(1.0f / 60);
  ASSERT_EQ(holder->ChildCount(), 1u) << "released when the slide ends";
  SceneObject* fairy = holder->Child(0);
  EXPECT_NE(fairy->GetComponent<FairyItem>(), nullptr);
  EXPECT_GT(Tween::CountOn(fairy), 0);
  const Vector3 start = fairy->localPosition;
  // At 5.2 s the fairy must still exist, partly faded and more than 300 units from its start. The
  // 0.4 s further down bring the total to 5.6 s, past its end; from then on only the holder may be
  // read.
  Tick(5.2f);
  ASSERT_EQ(holder->ChildCount(), 1u);
  EXPECT_LT(fairy->GetComponent<CanvasGroup>()->alpha, 1.0f) << "fading";
  EXPECT_GT((fairy->localPosition - start).Length(), 300) << "on its way out";
  Tick(0.4f);
  EXPECT_EQ(holder->ChildCount(), 0u);
}

TEST_F(FairyTest, EqualIdsAreNamedByTheAuthoringCheck) {
  Fairy("fern")->id = "bluebell";  // positions 1 and 3
  // Capturing starts after the id is changed, so only what the check itself logs is counted.
  LogCapture log;
  game_->scene->EditorChange();
  EXPECT_TRUE(log.Has(LogLevel::Error, "error fairy data: same id at 1 and 3 "));
  // The equal pair is reported once, not a second time from the other side as 3 and 1.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}
