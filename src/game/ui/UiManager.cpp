#include "game/ui/UiManager.h"

#include "engine/SceneObject.h"
#include "game/ads/RewardAdManager.h"

void UiManager::OpenScreen(ScreenBase* _screen, std::optional<ScreenParams> _param, bool _setOnTop) {
  if (!_screen) return;
  listOpened.push_back({_screen, _param});
  _screen->Open(std::move(_param));
  if (_setOnTop) _screen->sceneObject()->SetAsLastSibling();
}

void UiManager::CloseScreen(ScreenBase* _screen) {
  if (_screen) _screen->Close();
}

void UiManager::ShowConfirmPopup(const std::string& _title, const std::string& _content,
                                 std::function<void()> _okCallback, std::function<void()> _cancelCallback,
                                 bool _isYesNo) {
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
  v("pausePopup", pausePopup);
  v("settingPopup", settingPopup);
  v("popupvideo", popupvideo);
  v("spinScreen", spinScreen);
  v("shopScreen", shopScreen);
  v("confirmPopup", confirmPopup);
  v("howtoplay", howtoplay);
}
