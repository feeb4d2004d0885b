/*
 * Routes each opening through OpenScreen, which logs it, numbers it, hands the parameters to the
 * screen and can raise it above its siblings. The popup helpers pack their texts and callbacks
 * first and then take that same path. The back key works the other way round: it asks which screen
 * is drawn in front and calls that screen's own close handler, so the sibling order set at opening
 * also decides what a back press closes.
 */
#include "game/ui/UiManager.h"

#include "engine/SceneObject.h"
#include "game/ads/RewardAdManager.h"
#include "game/economy/Spin.h"
#include "game/flow/GameManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/GravityIntro.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/ShopPopup.h"
#include "game/ui/WinScreen.h"

void UiManager::OpenScreen(ScreenBase* _screen, std::optional<ScreenParams> _param, bool _setOnTop) {
  if (!_screen) return;
  // Drops the oldest half in one go, so entries are not shifted on every opening: the 65th opening
  // removes 32 and leaves 33 with the new one.
  if (listOpened.size() >= kOpenedKept) listOpened.erase(listOpened.begin(), listOpened.begin() + kOpenedKept / 2);
  // Copies the parameters, because the same optional is moved into Open below.
  listOpened.push_back({_screen, _param});
  ++openedCount;
  // Set before Open runs, so an Open override already sees its new number.
  _screen->openSerial = openedCount;
  _screen->Open(std::move(_param));
  if (_setOnTop) _screen->sceneObject()->SetAsLastSibling();
}

void UiManager::CloseScreen(ScreenBase* _screen) {
  if (_screen) _screen->Close();
}

void UiManager::ShowConfirmPopup(const std::string& _title, const std::string& _content,
                                 std::function<void()> _okCallback, std::function<void()> _cancelCallback,
                                 bool _isYesNo) {
  // Texts and callbacks go in before the popup opens; the opening itself carries no parameters.
  confirmPopup->OpenPopup(_title, _content, std::move(_okCallback), std::move(_cancelCallback), _isYesNo);
  OpenScreen(confirmPopup, std::nullopt, true);
}

void UiManager::ShowVideoAds(const std::string& _text, std::function<void(bool)> _finishCallback,
                             std::function<void()> _cancel) {
  RewardAdManager* ads = RewardAdManager::Instance();
  if (!ads || !ads->CanShowAds()) {
    ShowConfirmPopup("No Video", "No video in this time", nullptr, nullptr, false);
    return;
  }
  ScreenParams p;
  p.Add("text", _text);
  p.Add("finishCallback", std::move(_finishCallback));
  p.Add("cancelCallback", std::move(_cancel));
  OpenScreen(popupvideo, std::move(p), true);
}

void UiManager::ShowHowToPlay() { OpenScreen(howtoplay, std::nullopt, true); }

void UiManager::onStart() {
  if (homeScreen) OpenScreen(homeScreen, std::nullopt, true);
}

ScreenBase* UiManager::FrontScreen() const {
  ScreenBase* front = nullptr;
  for (ScreenBase* s : {homeScreen, selectLevelScreen, winPopup, losePopup, pausePopup, settingPopup, popupvideo,
                        spinScreen, shopScreen, static_cast<ScreenBase*>(confirmPopup), howtoplay, gravityIntro}) {
    if (!s || !s->IsAlive() || !s->sceneObject()->activeInHierarchy()) continue;
    // Sibling indexes compare only under one parent. A live screen under another parent never
    // replaces the one found first, so the order of the list decides there.
    if (!front || (s->sceneObject()->parent() == front->sceneObject()->parent() &&
                   s->sceneObject()->GetSiblingIndex() > front->sceneObject()->GetSiblingIndex()))
      front = s;
  }
  return front;
}

bool UiManager::OnBackKey() {
  ScreenBase* front = FrontScreen();
  if (!front) {
    GameManager* game = GameManager::Instance();
    // False tells the caller that the key was not used: nothing is open and no level is in play.
    if (!game || !game->IsInGamePlay) return false;
    game->OnPause();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickSound();
    return true;
  }
  if (front == confirmPopup) {
    // A popup without a visible cancel button has only OK to leave by, so back runs the OK
    // callback there.
    if (confirmPopup->cancelButton && confirmPopup->cancelButton->activeSelf())
      confirmPopup->OnClickCancel();
    else
      confirmPopup->OnClickOK();
  } else if (auto* video = dynamic_cast<ConfirmVideo*>(front)) {
    video->OnClickCancel();
  } else if (auto* how = dynamic_cast<HowToPlay*>(front)) {
    how->OnClickClose();
  } else if (auto* rule = dynamic_cast<GravityIntro*>(front)) {
    rule->OnClickClose();
  } else if (auto* settings = dynamic_cast<SettingScreen*>(front)) {
    settings->OnClickQuit();
  } else if (auto* pause = dynamic_cast<PauseScreen*>(front)) {
    pause->OnClickContinue();
  } else if (auto* select = dynamic_cast<SelectLevelScreen*>(front)) {
    select->OnClickBack();
  } else if (front == spinScreen) {
    // As the wheel's close button: it stays open while the wheel turns, so the
    // player sees what the spin pays.
    if (SpinUI* spin = front->sceneObject()->GetComponentInChildren<SpinUI>())
      spin->OnClose();
    else
      front->Close();
  } else if (front == shopScreen) {
    front->Close();
  } else {
    return false;  // home and the result screens wait for a choice
  }
  return true;
}

void UiManager::OnShowShop(std::function<void()> _closeCallback) {
  ScreenParams p;
  p.Add("close_callback", std::move(_closeCallback));
  OpenScreen(shopScreen, std::move(p), true);
}

void UiManager::VisitRefs(RefVisitor& v) {
  v("homeScreen", homeScreen);
  v("selectLevelScreen", selectLevelScreen);
  v("winPopup", winPopup);
  v("losePopup", losePopup);
  v("gravityIntro", gravityIntro, true);
  v("pausePopup", pausePopup);
  v("settingPopup", settingPopup);
  v("popupvideo", popupvideo);
  v("spinScreen", spinScreen);
  v("shopScreen", shopScreen);
  v("confirmPopup", confirmPopup);
  v("howtoplay", howtoplay);
}
