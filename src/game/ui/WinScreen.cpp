/*
 * Runs the result, pause and settings screens. Opening a result screen reads the level's result
 * map, fills the labels and, on a win, also pays the coins and starts the star animation. Button
 * handlers click, then hand over to the game, level and UI managers and close their screen. Video
 * offers come back later through callbacks, which check the screen's life token before touching
 * it. Managers are looked up at each use and may be absent, in which case that step is skipped or
 * a default is used.
 */
#include "game/ui/WinScreen.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/Visuals.h"
#include "game/ads/AdsManager.h"
#include "game/board/GameGridManager.h"
#include "game/economy/FairyManager.h"
#include "game/economy/InventoryManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/UiManager.h"

namespace {
void Click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickSound();
}

// A missing map and a missing entry both read as 0, so a result map may leave out what does not
// apply.
int IntParam(const std::optional<ScreenParams>& p, const std::string& key) {
  const int* v = p ? p->Get<int>(key) : nullptr;
  return v ? *v : 0;
}

void SetText(Text* label, const std::string& s) {
  if (label) label->text = s;
}

// The level, score and best score of a result map on a result screen.
void ShowResult(const std::optional<ScreenParams>& param, Text* level, Text* score, Text* bestScore) {
  SetText(level, "Level: " + std::to_string(IntParam(param, WinScreen::keyLevel)));
  SetText(score, std::to_string(IntParam(param, WinScreen::keyScore)));
  SetText(bestScore, std::to_string(IntParam(param, WinScreen::keyBestScore)));
}

void OpenHowToPlay() {
  if (UiManager* ui = UiManager::Instance()) ui->OpenScreen(ui->howtoplay, std::nullopt, true);
}

void OpenHome() {
  if (UiManager* ui = UiManager::Instance()) ui->OpenScreen(ui->homeScreen, std::nullopt, true);
}

void StartLevel(int level, bool reset) {
  if (GameManager* game = GameManager::Instance()) game->InitLevel(level, reset);
}

// The level the player has reached, used for going on; PlayingLevel below is the one on the board,
// used for replaying. Both fall back to 1 without their manager.
int CurrentLevel() {
  LevelManager* levels = LevelManager::Instance();
  return levels ? levels->GetCurrentLevel() : 1;
}

int PlayingLevel() {
  GameManager* game = GameManager::Instance();
  return game ? game->PlayingLevel : 1;
}

// Skipping a level by video, from the lose or the pause screen.
template <class S>
void OfferSkip(S* screen, const std::string& offer) {
  GameGridManager* grid = GameGridManager::Instance();
  UiManager* ui = UiManager::Instance();
  if (!grid || !ui) return;
  // Asked before the video is offered, so nobody watches one for a skip that would be refused.
  if (!grid->CanSkipLevel()) {
    ui->ShowConfirmPopup("Level clear", "you can't skip this level because it's already clear", nullptr, nullptr,
                         false);
    return;
  }
  // The video can end after the screen is gone. Each callback holds the screen as a raw pointer
  // and may use it only while the token has not expired.
  ui->ShowVideoAds(
      offer, [screen, alive = screen->LifeToken()](bool ok) {
        if (!alive.expired()) screen->OnFinishedVideo(ok);
      },
      [screen, alive = screen->LifeToken()] {
        if (!alive.expired()) screen->OnCancelVideo();
      });
}

// The same level on a fresh board (lose and pause screens).
void Replay(ScreenBase* screen) {
  Click();
  StartLevel(PlayingLevel(), true);
  screen->Close();
}

void SkipOnSuccess(ScreenBase* screen, bool success) {
  // A video that did not succeed leaves the screen open, so the player can still choose something
  // else.
  if (!success) return;
  screen->Close();
  if (GameGridManager* grid = GameGridManager::Instance()) grid->SkipLevel();
}
}  // namespace

void WinScreen::Open(std::optional<ScreenParams> param) {
  // Passed as a copy, since the map is read again all the way down this method.
  ScreenBase::Open(param);
  const int lv = IntParam(param, keyLevel);
  const int star = IntParam(param, keyStar);
  if (starObj) starObj->SetStar(star);
  // This also writes the map's old best score, which is replaced just below: an old best of 900
  // and a score of 1200 end up showing 1200.
  ShowResult(param, level, score, bestScore);
  // The map carries the best before this result; the screen shows it with
  // this result counted.
  const int best = std::max(IntParam(param, keyBestScore), IntParam(param, keyScore));
  SetText(bestScore, std::to_string(best));

  InventoryManager* inventory = InventoryManager::Instance();
  const InventoryItemData* coin = inventory ? inventory->GetInventoryData(ITEM_TYPE::COIN) : nullptr;
  // Taken as a number before UpdateItem pays the earnings, so the label shows the balance from
  // before this win. With 500 coins and 30 + 10 + 5 earned it reads "500 (+45)".
  const int balance = coin ? coin->value : 0;
  const int earned = IntParam(param, keyCoin) + IntParam(param, keyCoinBonus) + IntParam(param, keyCoinBonusTime);
  SetText(textCoin, std::to_string(balance) + " (+" + std::to_string(earned) + ")");
  if (inventory) inventory->UpdateItem(ITEM_TYPE::COIN, earned, false);

  using FairyList = std::vector<std::shared_ptr<FairyItemData>>;
  const FairyList* fairies = param ? param->Get<FairyList>(keyFairyUnlock) : nullptr;
  if (fairies && !fairies->empty()) {
    if (fairyUnlockGroup) fairyUnlockGroup->SetActive(true);
    for (const auto& f : *fairies) {
      // An entry without data or template is passed over and the others are still shown.
      if (!f || !f->fairyTemplate || !fairyUnlockParent) continue;
      SceneObject* clone = Instantiate(f->fairyTemplate, fairyUnlockParent);
      clone->localPosition = Vector3(0, 0, 0);
      clone->localScale = Vector3::One();
      clone->SetActive(true);
      if (FairyItem* item = clone->GetComponent<FairyItem>()) item->DisableAnim(true);
    }
  } else if (fairyUnlockGroup) {
    fairyUnlockGroup->SetActive(false);
  }

  // Each opening brings a fresh video offer; OnClickVideo spends it.
  cangetmorecoin = true;
  if (videoButton) videoButton->SetInteractable(true);
  LevelManager* levels = LevelManager::Instance();
  // There is no next level after the last one. Without a level manager the button stays visible.
  if (nextButton) nextButton->SetActive(!(levels && levels->IsMaxLevel(lv)));
  // A reopening can come while the stars of the last one still pop; two routines would then scale
  // the same images.
  StopAllRoutines();
  StartRoutine(PopStars(star));
}

Routine WinScreen::PopStars(int _star) {
  if (!starObj) co_return;
  // The lit stars start invisible and pop in one after another: each grows
  // a little past its size and settles.
  std::vector<SceneObject*> lit;
  // All stars go back to full size first, because a routine stopped halfway leaves some at zero or
  // between sizes.
  for (Image* img : starObj->imgStar)
    if (img) img->sceneObject()->localScale = Vector3::One();
  // Bounded by the images there are, so a star count above that lights them all. Empty slots are
  // skipped and take no turn in the animation.
  for (int i = 0; i < _star && i < static_cast<int>(starObj->imgStar.size()); ++i)
    if (Image* img = starObj->imgStar[static_cast<size_t>(i)]) {
      lit.push_back(img->sceneObject());
      lit.back()->localScale = Vector3(0, 0, 1);
    }
  // One scale per frame, so a pop lasts seven frames whatever the frame rate: about 0.12 seconds
  // at 60 frames a second. That comes on top of starPopInterval, which is waited before each star,
  // the first included.
  static constexpr float kGrow[] = {0.4f, 0.8f, 1.15f, 1.3f, 1.2f, 1.1f, 1.0f};
  for (SceneObject* o : lit) {
    co_await WaitSeconds(starPopInterval);
    for (float s : kGrow) {
      // Checked after every wait, since the object can be destroyed between two frames. One
      // destroyed star ends the whole animation.
      if (o->IsDestroyed()) co_return;
      o->localScale = Vector3(s, s, 1);
      co_await NextFrame();
    }
  }
}

void WinScreen::OnClickVideo() {
  Click();
  // A second tap still clicks but offers nothing. The flag falls before the video is asked for, so
  // a "No Video" answer spends the offer too.
  if (!cangetmorecoin) return;
  cangetmorecoin = false;
  // Once per opening, whatever comes of it: the button says so.
  if (videoButton) videoButton->SetInteractable(false);
  if (UiManager* ui = UiManager::Instance())
    ui->ShowVideoAds(
        "Watch video to get more coin",
        [this, alive = LifeToken()](bool ok) {
          if (!alive.expired()) OnFinishedVideo(ok);
        },
        [this, alive = LifeToken()] {
          if (!alive.expired()) OnCancelVideo();
        });
}

void WinScreen::OnFinishedVideo(bool _success) {
  if (!_success) return;
  InventoryManager* inventory = InventoryManager::Instance();
  if (!inventory) return;
  inventory->UpdateItem(ITEM_TYPE::COIN, coinVideo, false);
  // The coin line shows the balance as it now stands and what the video paid.
  const InventoryItemData* coin = inventory->GetInventoryData(ITEM_TYPE::COIN);
  SetText(textCoin, std::to_string(coin ? coin->value : 0) + " (+" + std::to_string(coinVideo) + ")");
}

void WinScreen::OnNextLevelClick() {
  Click();
  // Asks for the reached level, not the one just played, and without a reset, unlike Replay.
  StartLevel(CurrentLevel(), false);
  Close();
}

void WinScreen::OnClickHome() {
  Click();
  Close();
  OpenHome();
}

void WinScreen::VisitRefs(RefVisitor& v) {
  v("level", level);
  v("score", score);
  v("bestScore", bestScore);
  v("starObj", starObj);
  v("nextButton", nextButton);
  v("videoButton", videoButton);
  v("textCoin", textCoin);
  v("fairyUnlockGroup", fairyUnlockGroup);
  v("fairyUnlockParent", fairyUnlockParent);
}

void LoseScreen::Open(std::optional<ScreenParams> param) {
  ScreenBase::Open(param);
  ShowResult(param, level, score, bestScore);
  const std::string* why = param ? param->Get<std::string>(keyLoseReason) : nullptr;
  // Only the bomb value selects the bomb text and picture; a missing or unknown reason is told as
  // the clock.
  const bool bomb = why && *why == reasonBomb;
  SetText(reason, bomb ? textBomb : textClock);
  if (reasonIcon) reasonIcon->sprite = bomb ? spriteBomb : spriteClock;
}

void LoseScreen::OnClickReplay() { Replay(this); }

void LoseScreen::OnClickVideo() {
  Click();
  OfferSkip(this, "Watch video to get skip level");
}

void LoseScreen::OnFinishedVideo(bool _success) { SkipOnSuccess(this, _success); }

void LoseScreen::OnClickHome() {
  Close();
  OpenHome();
  Click();
}

void LoseScreen::VisitRefs(RefVisitor& v) {
  v("level", level);
  v("score", score);
  v("bestScore", bestScore);
  v("reason", reason, true);
  v("reasonIcon", reasonIcon, true);
}

void PauseScreen::Open(std::optional<ScreenParams> param) {
  ScreenBase::Open(std::move(param));
  // The banner belongs to the open pause screen. Close hides it again, so every way out has to go
  // through Close, as continue, replay, home and a successful skip do.
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();
}

void PauseScreen::Close() {
  ScreenBase::Close();
  if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner();
}

void PauseScreen::OnClickContinue() {
  Click();
  Close();
  if (GameManager* game = GameManager::Instance()) game->Continue();
}

void PauseScreen::OnClickReplay() { Replay(this); }

void PauseScreen::OnClickHome() {
  Click();
  // Saved before the screen closes and home opens, while the level is still the one in play.
  if (GameManager* game = GameManager::Instance()) game->SaveCurrentLevel();
  Close();
  OpenHome();
}

void PauseScreen::OnClickHowToPlay() {
  Click();
  OpenHowToPlay();
}

void PauseScreen::OnClickSkipLevel() {
  Click();
  OfferSkip(this, textvideoToSkipLevel);
}

void PauseScreen::OnFinishedVideo(bool _success) { SkipOnSuccess(this, _success); }

void PauseScreen::OnClickRate() {
  Click();
  if (GameManager* game = GameManager::Instance()) game->RateGame();
}

void PauseScreen::VisitRefs(RefVisitor& v) { v("skipButton", skipButton); }

void SettingScreen::OnClickHowToPlay() {
  Click();
  OpenHowToPlay();
}

void SettingScreen::OnClickRate() {
  if (GameManager* game = GameManager::Instance()) game->RateGame();
  Click();
}

void SettingScreen::OnClickQuit() {
  Click();
  Close();
}
