// The end of a level: stars, coins of first wins and replays, the time
// bonus, the loss and the continue, skipping, the snapshot.
#include "content/GameSceneFixture.h"
#include "engine/Log.h"
#include "game/flow/SavedRecords.h"
#include "game/ui/WinScreen.h"

namespace {

class CompletionTest : public GameSceneTest {
 protected:
  // Ends level 1 as a win with the given score and clock; returns the win map.
  ScreenParams Win(int score, float left, float total) {
    // Score and clock must hold their values before CheckFinishLevel runs, and the board must be
    // empty by then, because the check does nothing while a tile remains.
    grid().score = score;
    clock().SetCooldownTime(left, total, nullptr);
    ClearBoard();
    grid().CheckFinishLevel();
    Tick(1.6f);
    const auto* opened = LastOpened();
    // An EXPECT, since the ASSERT macros cannot be used in a function that returns a value. If no
    // win popup opened, the caller gets an empty map and stops at its own size check.
    EXPECT_TRUE(opened && opened->screen == ui().winPopup);
    return opened && opened->param ? *opened->param : ScreenParams{};
  }
};

struct WinCase {
  const char* name;
  bool replay;  // level 1 already has a record of 3 stars and 50 points
  int score;
  float left, total;
  int star, coin, bonus, bonusTime, bestScore;
};

TEST_F(CompletionTest, WinPaysStarCoinsBonusAndTimeBonus) {
  // First wins pay 10, 7, 5 or 0 coins for 3, 2, 1 or 0 stars. The time bonus fits those coins
  // times the share of the clock left, cut to a whole number: 7 x 6.0 / 10 = 4.2 gives 4. With 90
  // of 120 s left, 10 coins would give 7, but the bonus stops at the 5 coins of one star. The two
  // rows with a 10 s clock sit on either side of a cutoff: 6.0 s pays 4 and 5.9 s pays nothing.
  const WinCase cases[] = {
      {"3 stars, half the clock left", false, 30, 60, 120, 3, 10, 3, 5, 0},
      {"3 stars, bonus above the one-star cap", false, 35, 90, 120, 3, 10, 3, 5, 0},
      {"2 stars, 6.0 s of 10 left", false, 20, 6.0f, 10, 2, 7, 3, 4, 0},
      {"2 stars, 5.9 s of 10 left", false, 20, 5.9f, 10, 2, 7, 3, 0, 0},
      {"1 star", false, 12, 100, 120, 1, 5, 3, 4, 0},
      {"no star still gets the level bonus", false, 4, 100, 120, 0, 0, 3, 0, 0},
      {"clock without a total", false, 30, 60, 0, 3, 10, 3, 0, 0},
      {"replay pays one-star coins only", true, 30, 100, 120, 3, 5, 0, 0, 50},
      {"replay with a low score", true, 2, 100, 120, 0, 5, 0, 0, 50},
  };
  for (const WinCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store and a rebuilt scene for each case. With a shared store, the first win would
    // leave a record for level 1 and turn the later cases into replays.
    Prefs::Use(std::make_unique<MemoryPrefs>());
    if (c.replay) {
      FinishLevelData old(1, 50, 3);
      Prefs::SetString("FINISHED_LEVEL_DATA111111", ToJson(old));
    }
    Build();
    game().InitLevel(1, false);
    ScreenParams win = Win(c.score, c.left, c.total);

    // Stops here on a wrong size, because the loop below indexes eight entries. The order is
    // checked too, so moving an entry fails even when lookups by key still work.
    ASSERT_EQ(win.size(), 8u);
    const char* order[] = {"_level", "_score", "_star", "_bestScore", "_coin", "_coin_bonus", "_coin_bonus_time", ""};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(win.Entries()[i].first, order[i]);
    EXPECT_EQ(Int(win, WinScreen::keyLevel), 1);
    EXPECT_EQ(Int(win, WinScreen::keyScore), c.score);
    EXPECT_EQ(Int(win, WinScreen::keyStar), c.star);
    EXPECT_EQ(Int(win, WinScreen::keyCoin), c.coin);
    EXPECT_EQ(Int(win, WinScreen::keyCoinBonus), c.bonus);
    EXPECT_EQ(Int(win, WinScreen::keyCoinBonusTime), c.bonusTime);
    // The popup reports the best score from before this win, while the record below already
    // includes it: a first win with 30 points shows 0 here and stores 30.
    EXPECT_EQ(Int(win, WinScreen::keyBestScore), c.bestScore);

    // The record keeps the better of old and new, member by member.
    auto record = levels().LoadLevelFinishedData(1);
    ASSERT_TRUE(record);
    // The replay with 2 points earns no star, yet the record must stay at 3 stars and 50 points.
    EXPECT_EQ(record->star, c.replay ? 3 : c.star);
    EXPECT_EQ(record->bestScore, c.replay ? std::max(50, c.score) : c.score);
    EXPECT_FALSE(clock().cooldown);
  }
}

TEST_F(CompletionTest, NoWinWhileATileRemains) {
  game().InitLevel(1, false);
  Node* last = grid().GetListActiveItem().front();
  // Empties every cell but one, which leaves the board a single tile short of finished.
  for (Node* n : grid().GetListActiveItem())
    if (n != last) n->SetType(kNoTile);
  EXPECT_FALSE(grid().IsFinished());
  grid().CheckFinishLevel();
  // Waits longer than the 1.6 s that Win allows, so a win that opens late would be noticed.
  Tick(2);
  EXPECT_TRUE(game().IsInGamePlay);
  EXPECT_FALSE(levels().LoadLevelFinishedData(1));
  ASSERT_NE(LastOpened(), nullptr);
  EXPECT_EQ(LastOpened()->screen, ui().homeScreen) << "only the start-up's home screen opened";
}

TEST_F(CompletionTest, LossOpensLoseScreenAndContinueRestartsTheClocks) {
  AdSdk::Configure({.latency = 0});  // every ad loads on the next frame
  Tick(0.05f);                       // the ad SDK starts with the first frames
  game().InitLevel(1, false);
  // Stores a level in progress first. Without it, the later check that the loss removed the saved
  // level would pass even if nothing had been removed.
  levels().SaveLevelData(grid().GetLevelDataToSave());
  grid().score = 14;
  clock().StartCooldown();
  game().GameStated = true;
  // Leaves 0.01 s on a running clock, so the 0.1 s tick below runs it out and the loss arrives
  // through the clock's callback, as in play.
  clock().SetCooldownTime(0.01f, 120, [this] { grid().EndTimeCallback(); });
  Tick(0.1f);

  const auto* lose = LastOpened();
  ASSERT_TRUE(lose && lose->screen == ui().losePopup && lose->param);
  EXPECT_EQ(lose->param->size(), 5u) << "level, score, stars, best and what ended it";
  EXPECT_EQ(Int(*lose->param, WinScreen::keyLevel), 1);
  EXPECT_EQ(Int(*lose->param, WinScreen::keyScore), 14);
  EXPECT_EQ(Int(*lose->param, WinScreen::keyStar), 1);
  EXPECT_EQ(Int(*lose->param, WinScreen::keyBestScore), 0);
  EXPECT_FALSE(game().GameStated);
  EXPECT_FALSE(game().IsInGamePlay);
  EXPECT_FALSE(levels().LoadLevelData()) << "a lost level leaves no level in progress";
  EXPECT_EQ(AdSdk::Stats().interstitialShows, 1) << "a first-try loss shows the interstitial";
  const auto tilesBefore = grid().GetListActiveItem().size();

  game().ContinuePlayOnVideo(10);
  EXPECT_TRUE(clock().cooldown);
  EXPECT_FLOAT_EQ(clock().currentTime, 10);
  EXPECT_TRUE(game().GameStated);
  EXPECT_TRUE(game().IsInGamePlay);
  EXPECT_EQ(grid().GetListActiveItem().size(), tilesBefore) << "the board is kept";

  // Just longer than the 10 s granted, so the clock runs out a second time and the level is lost
  // again.
  Tick(10.1f);
  ASSERT_EQ(ui().listOpened.back().screen, ui().losePopup);
  EXPECT_EQ(ui().listOpened.size(), 3u) << "home at start-up, then the lose screen twice";
  EXPECT_EQ(AdSdk::Stats().interstitialShows, 1) << "no interstitial after a continue";
}

TEST_F(CompletionTest, LossReportsTheStoredBestScore) {
  Prefs::SetString("FINISHED_LEVEL_DATA111111", ToJson(FinishLevelData(1, 77, 2)));
  game().InitLevel(1, false);
  // Ends the game directly, with no clock involved: only the stored record can supply the 77.
  grid().OnGameOver();
  ASSERT_TRUE(LastOpened() && LastOpened()->param);
  EXPECT_EQ(Int(*LastOpened()->param, WinScreen::keyBestScore), 77);
}

TEST_F(CompletionTest, SkipRecordsTwoStarsAndOpensHomeOnConfirm) {
  game().InitLevel(1, false);
  ASSERT_TRUE(grid().CanSkipLevel());
  grid().SkipLevel();

  auto record = levels().LoadLevelFinishedData(1);
  ASSERT_TRUE(record);
  // The skip is recorded before the popup is confirmed, which is why these checks come ahead of
  // okCallback and why no cancel is offered. The stored 20 points match a score that the win table
  // also rates at two stars.
  EXPECT_EQ(record->star, 2);
  EXPECT_EQ(record->bestScore, 20);
  EXPECT_EQ(levels().GetCurrentLevel(), 2);
  EXPECT_FALSE(game().IsInGamePlay);
  ConfirmPopup& popup = *ui().confirmPopup;
  EXPECT_TRUE(popup.sceneObject()->activeSelf());
  EXPECT_EQ(popup.textTitle->text, "Level clear");
  EXPECT_EQ(popup.textConfirm->text, "Level skiped");
  EXPECT_FALSE(popup.cancelButton->activeSelf());
  ASSERT_TRUE(popup.okCallback);
  EXPECT_FALSE(popup.cancelCallback);
  // Stands in for a press of the OK button; going home is left to this callback.
  popup.okCallback();
  EXPECT_EQ(LastOpened()->screen, ui().homeScreen);
  EXPECT_FALSE(LastOpened()->param);

  EXPECT_FALSE(grid().CanSkipLevel()) << "a skipped level counts as finished";
}

TEST_F(CompletionTest, SkipOfAClearedLevelIsRefused) {
  Prefs::SetString("FINISHED_LEVEL_DATA111111", ToJson(FinishLevelData(1, 31, 3)));
  game().InitLevel(1, false);
  grid().SkipLevel();
  EXPECT_EQ(ui().confirmPopup->textConfirm->text, "you can't skip this level because it's already clear");
  // A refusal leaves nothing to confirm: no callback is set, the 3 stars are not overwritten with
  // the 2 of a skip, and play goes on in level 1.
  EXPECT_FALSE(ui().confirmPopup->okCallback);
  EXPECT_EQ(levels().LoadLevelFinishedData(1)->star, 3);
  EXPECT_EQ(levels().GetCurrentLevel(), 1);
  EXPECT_TRUE(game().IsInGamePlay);
}

TEST_F(CompletionTest, SnapshotCountsAFractionAsOneSecond) {
  // Seconds are cut to whole ones, 7.9 to 7, except that a remainder below one second is stored as
  // 1. A clock with time left is therefore not saved as run out, and only the true zero gives 0.
  const std::pair<float, int> cases[] = {{0.4f, 1}, {0.0f, 0}, {7.9f, 7}};
  game().InitLevel(1, false);
  grid().score = 6;
  for (auto [left, stored] : cases) {
    clock().SetCooldownTime(left, 120, nullptr);
    SaveableMap snap = grid().GetLevelDataToSave();
    EXPECT_EQ(snap.time, stored) << left;
    EXPECT_EQ(snap.score, 6);
    EXPECT_EQ(snap.levelID, 1);
    ASSERT_TRUE(snap.listNode);
    EXPECT_EQ(snap.listNode->size(), grid().listNode.size());
  }
}

}  // namespace
