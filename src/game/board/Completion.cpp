// The end of a level: the cleared board and its stars and coins, the loss,
// the continue after a loss, skipping, and the snapshot of a level in progress.
#include <cmath>

#include "game/board/CooldownTimer.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/economy/FairyManager.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SavedRecords.h"
#include "game/ui/UiManager.h"
#include "game/ui/WinScreen.h"

namespace {
// Coins for the time left on a first win: a share of the star coins equal to
// the share of the clock left, never more than the one-star coins. Nothing
// with five seconds or less left, nor for a clock without a total.
int TimeBonus(const CooldownTimer* clock, int starCoins, int cap) {
  if (!clock) return 0;
  const float left = clock->currentTime;
  const float total = clock->totalTime;
  // Whole seconds count: 5.9 left floors to 5 and pays nothing, while 6.0 pays. The negated test
  // also refuses a total that is not a number.
  if (std::floor(left) < 6 || !(total > 0)) return 0;
  // With 30 of 120 seconds left and 200 star coins the bonus is 50, unless the cap is lower.
  const double bonus = static_cast<double>(left) / static_cast<double>(total) * starCoins;
  // Compared before the cast, so a huge ratio cannot overflow the int; fractions are cut off
  // below.
  if (bonus >= cap) return cap;
  return static_cast<int>(bonus);
}
}  // namespace

bool GameGridManager::IsFinished() const { return GetListActiveItem().empty(); }

// Tested from the top down, and reaching a threshold is enough: with 200 for two stars and 300 for
// three, 200 to 299 gives two.
int GameGridManager::GetStar() const {
  if (score >= mapData.scoreFor3Star) return 3;
  if (score >= mapData.scoreFor2Star) return 2;
  if (score >= mapData.scoreFor1Star) return 1;
  return 0;
}

// Does nothing while tiles are left, so it can be called after any move.
void GameGridManager::CheckFinishLevel() {
  if (!IsFinished()) return;
  EventManager::SendSimpleEvent(Events::PauseTimer);

  const int levelID = mapData.levelID;
  LevelManager* levels = LevelManager::Instance();
  // Loaded before the new record is saved below; afterwards a first win would look like a replay.
  const auto finished = levels->LoadLevelFinishedData(levelID);
  const int star = GetStar();
  int bestScore = 0, starCoins = 0, levelBonus = 0, timeBonus = 0;
  if (finished) {
    // A replay pays the one-star coins whatever the result, and no bonus.
    bestScore = finished->bestScore;
    starCoins = mapData.coin1Star;
  } else {
    // A first win below the one-star score pays no star coins and so no time bonus, but still the
    // level's own bonus.
    starCoins = star == 3 ? mapData.coin3Star : star == 2 ? mapData.coin2Star : star == 1 ? mapData.coin1Star : 0;
    levelBonus = mapData.BonusCoinForSpecificLevel;
    timeBonus = TimeBonus(cooldownTimer, starCoins, mapData.coin1Star);
  }

  FairyManager* fairies = FairyManager::Instance();
  // The same list is unlocked here and passed on to the win screen.
  auto unlocked = fairies->GetListFairyUnlockByLevel(levelID);
  for (auto& fairy : unlocked) fairies->UnlockFairy(*fairy);

  ScreenParams win;
  win.Add(WinScreen::keyLevel, levelID);
  win.Add(WinScreen::keyScore, score);
  win.Add(WinScreen::keyStar, star);
  // The best score from before this win, 0 on a first one; the score just made travels separately.
  win.Add(WinScreen::keyBestScore, bestScore);
  win.Add(WinScreen::keyCoin, starCoins);
  win.Add(WinScreen::keyCoinBonus, levelBonus);
  win.Add(WinScreen::keyCoinBonusTime, timeBonus);
  win.Add(WinScreen::keyFairyUnlock, unlocked);

  FinishLevelData record;
  record.level = levelID;
  record.bestScore = score;
  record.star = star;
  levels->SaveLevelFinishedData(levelID, record);

  if (cooldownTimer) cooldownTimer->PauseCooldown();
  GameManager::Instance()->OnWin(std::move(win));
}

void GameGridManager::EndTimeCallback() { OnGameOver(); }

void GameGridManager::OnGameOver() {
  GameManager* game = GameManager::Instance();
  game->GameStated = false;
  EventManager::SendSimpleEvent(Events::PauseTimer);

  // Loaded only to show the best score; a loss saves no record.
  const auto finished = LevelManager::Instance()->LoadLevelFinishedData(mapData.levelID);
  ScreenParams lose;
  lose.Add(WinScreen::keyLevel, mapData.levelID);
  lose.Add(WinScreen::keyScore, score);
  lose.Add(WinScreen::keyStar, GetStar());
  lose.Add(WinScreen::keyBestScore, finished ? finished->bestScore : 0);
  lose.Add(LoseScreen::keyLoseReason,
           std::string(lossByBomb ? LoseScreen::reasonBomb : LoseScreen::reasonClock));
  // Cleared once the reason is taken, so that a later loss to the clock after a continue is not
  // put down to a bomb.
  lossByBomb = false;
  game->OnLose(std::move(lose));
}

void GameGridManager::OnContinuePlayWithVideo(float _time) {
  if (cooldownTimer) cooldownTimer->AddMoreTime(_time, true);
  // Bombs have clocks of their own, so more time on the level clock alone would not help after a
  // loss to a bomb.
  for (Node* n : GetListActiveItem()) n->AddMoreTimeForBomb(_time);
}

// A level with a finished record, won or skipped, cannot be skipped.
bool GameGridManager::CanSkipLevel() const {
  return !LevelManager::Instance()->LoadLevelFinishedData(mapData.levelID);
}

void GameGridManager::SkipLevel() {
  UiManager* ui = UiManager::Instance();
  if (!CanSkipLevel()) {
    ui->ShowConfirmPopup("Level clear", "you can't skip this level because it's already clear", nullptr, nullptr,
                         false);
    return;
  }
  FinishLevelData record;
  record.level = mapData.levelID;
  // The lowest score worth two stars, so score and stars agree. With this record saved, a later
  // win is paid as a replay.
  record.bestScore = mapData.scoreFor2Star;
  record.star = 2;
  LevelManager::Instance()->SaveLevelFinishedData(mapData.levelID, record);
  GameManager::Instance()->OnSkip();
  ui->ShowConfirmPopup(
      "Level clear", "Level skiped",
      [] {
        // Looked up when the popup is answered; the lambda captures nothing and so does not depend
        // on this board still existing.
        UiManager* manager = UiManager::Instance();
        manager->OpenScreen(manager->homeScreen, std::nullopt, true);
      },
      nullptr, false);
}

SaveableMap GameGridManager::GetLevelDataToSave() const {
  // Without a clock the level's full time is saved as the time left.
  const int timeLeft = cooldownTimer ? cooldownTimer->GetCurrentTimeInt() : mapData.time;
  return SaveableMap(mapData, timeLeft, listNode, score);
}
