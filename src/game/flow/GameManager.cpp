#include "game/flow/GameManager.h"

#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "game/ads/AdsManager.h"
#include "game/board/GameGridManager.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SavedRecords.h"
#include "game/ui/AudioManager.h"
#include "game/ui/UiManager.h"

void GameManager::InitLevel(int _level, bool _forceReset) {
  LevelManager* levels = LevelManager::Instance();
  auto asset = levels->GetLevelData(_level);
  if (!asset) {
    // Nothing to build a board from: the player stays where they were.
    if (_level >= 1 && _level <= levels->LevelCount())
      Log::Error("InitLevel: level " + std::to_string(_level) + " is unavailable (its level file could not be read)");
    else
      Log::Error("InitLevel: level " + std::to_string(_level) + " is not in the catalogue");
    return;
  }
  PlayingLevel = _level;
  isReplayLevel = _level < levels->GetCurrentLevel();

  // LoadLevelData yields only a stored board that describes a whole grid; an
  // unusable one reads as none (with a warning), so the level starts afresh.
  std::optional<SaveableMap> saved;
  if (!_forceReset) saved = levels->LoadLevelData();
  if (saved && saved->levelID == _level)
    gameGrid->InitMap(*saved);
  else
    gameGrid->InitMap(asset);

  IsInGamePlay = true;
  GameStated = false;
  AdsManager::Instance()->RequestInterstitial();
  isFirstTry = true;
}

void GameManager::AdvanceLevel() {
  if (isReplayLevel) return;
  LevelManager* levels = LevelManager::Instance();
  currentLevel = levels->GetCurrentLevel();
  // The next level is stored before the finished board is dropped: a kill
  // between the two leaves the player on the next level (a board left of an
  // earlier level is not resumed), never back on the won one with no board.
  levels->SaveCurrentLevel(levels->GetNextLevel(currentLevel));
  levels->ClearLevelData();
}

void GameManager::OnWin(ScreenParams _windata) {
  AdvanceLevel();
  IsInGamePlay = false;
  GameStated = false;
  StartRoutine(WaitShowUI(std::move(_windata)));
}

Routine GameManager::WaitShowUI(ScreenParams _windata) {
  co_await WaitSeconds(1.5f);
  UiManager* ui = UiManager::Instance();
  ui->OpenScreen(ui->winPopup, std::move(_windata), true);
  AdsManager::Instance()->ShowInterstitial();
  AudioManager::Instance()->PlaySoundWin();
}

void GameManager::OnLose(ScreenParams battleData) {
  AudioManager::Instance()->PlaySoundFail();
  IsInGamePlay = false;
  // A replay's loss leaves the stored level in progress alone: it belongs to
  // the current level, not to the replayed one.
  if (!isReplayLevel) LevelManager::Instance()->ClearLevelData();
  UiManager* ui = UiManager::Instance();
  ui->OpenScreen(ui->losePopup, std::move(battleData), true);
  if (isFirstTry) AdsManager::Instance()->ShowInterstitial();
}

void GameManager::OnSkip() {
  AdvanceLevel();
  IsInGamePlay = false;
  GameStated = false;
}

void GameManager::ContinuePlayOnVideo(float _time) {
  IsInGamePlay = true;
  GameStated = true;
  gameGrid->OnContinuePlayWithVideo(_time);
  isFirstTry = false;
}

void GameManager::SaveCurrentLevel() {
  if (isReplayLevel) return;
  LevelManager::Instance()->SaveLevelData(gameGrid->GetLevelDataToSave());
}

void GameManager::OnMoveSettled() {
  if (IsInGamePlay) SaveCurrentLevel();
}

void GameManager::onAppPause(bool pause) {
  if (pause && IsInGamePlay) SaveCurrentLevel();
}

void GameManager::onAppQuit() {
  if (IsInGamePlay) SaveCurrentLevel();
}

void GameManager::OnPause() {
  if (!IsInGamePlay) return;
  EventManager::SendSimpleEvent(Events::PauseTimer);
  UiManager* ui = UiManager::Instance();
  ui->OpenScreen(ui->pausePopup, std::nullopt, true);
}

void GameManager::ShowShopInGame() {
  if (!IsInGamePlay) return;
  std::function<void()> closeCallback = [this] { OnCloseShop(); };
  if (GameStated) {
    EventManager::SendSimpleEvent(Events::PauseTimer);
    closeCallback = [this] { Continue(); };
  }
  UiManager::Instance()->OnShowShop(std::move(closeCallback));
  AdsManager::Instance()->ShowBanner();
}

void GameManager::OnCloseShop() { AdsManager::Instance()->HideBanner(); }

void GameManager::Continue() {
  EventManager::SendSimpleEvent(Events::ContinueTimer);
  AdsManager::Instance()->HideBanner();
}

void GameManager::RateGame() {
  const std::string store = "market://details?id=" + Platform::PackageIdentifier();
  if (Platform::CanOpenURL(store)) {
    Platform::OpenURL(store);
    return;
  }
  if (!storeWebLink.empty() && Platform::OpenURL(storeWebLink)) return;
  if (UiManager* ui = UiManager::Instance())
    ui->ShowConfirmPopup("Rate us", "The store page cannot be opened here.", nullptr, nullptr, false);
}

void GameManager::VisitRefs(RefVisitor& v) { v("gameGrid", gameGrid); }
