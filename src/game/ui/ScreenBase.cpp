/*
 * Opening and closing a screen switches its object's active flag, and the popups add callbacks on
 * top. Most buttons here click, close, then run what was stored. OK on ConfirmVideo differs: it
 * leaves the popup up and asks for an ad, and the outcome closes it later through
 * RewardAdCallback.
 */
#include "game/ui/ScreenBase.h"

#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/ads/RewardAdManager.h"
#include "game/ui/AudioManager.h"

namespace {
void Click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickSound();
}

template <class T>
T ParamOr(const std::optional<ScreenParams>& p, const std::string& key) {
  if (!p) return T{};
  // A missing key and a value of another type both give nullptr here, so the text turns out empty
  // and a callback unset, which is tested before each call.
  const T* v = p->Get<T>(key);
  return v ? *v : T{};
}
}  // namespace

void ScreenBase::Open(std::optional<ScreenParams>) { sceneObject()->SetActive(true); }

void ScreenBase::Close() { sceneObject()->SetActive(false); }

void ConfirmPopup::OpenPopup(const std::string& _title, const std::string& _content, std::function<void()> _okCallback,
                             std::function<void()> _cancelCallback, bool _isYesNo) {
  if (textConfirm) textConfirm->text = _content;
  if (textTitle) textTitle->text = _title;
  okCallback = std::move(_okCallback);
  cancelCallback = std::move(_cancelCallback);
  if (cancelButton) cancelButton->SetActive(_isYesNo);
  if (okButton) okButton->localPosition.x = _isYesNo ? okXWithCancel : okXAlone;
}

void ConfirmPopup::OnClickOK() {
  Click();
  Close();
  // A copy: the callback may fill the popup again.
  if (auto cb = okCallback) cb();
}

void ConfirmPopup::OnClickCancel() {
  Click();
  Close();
  if (auto cb = cancelCallback) cb();
}

void ConfirmPopup::VisitRefs(RefVisitor& v) {
  v("textConfirm", textConfirm);
  v("textTitle", textTitle);
  v("okButton", okButton);
  v("cancelButton", cancelButton);
}

void ConfirmVideo::Open(std::optional<ScreenParams> param) {
  ScreenBase::Open(param);
  ++offer_;
  if (textConfirm) textConfirm->text = ParamOr<std::string>(param, "text");
  finishCallback = ParamOr<std::function<void(bool)>>(param, "finishCallback");
  cancelCallback = ParamOr<std::function<void()>>(param, "cancelCallback");
}

void ConfirmVideo::OnClickOK() {
  Click();
  RewardAdManager* ads = RewardAdManager::Instance();
  if (!ads) return;
  const int offer = offer_;
  // Copied now because the next Open overwrites finishCallback. If the video of offer 1 ends after
  // offer 2 has opened, offer_ is 2, so this copy gets the result and the popup stays.
  std::function<void(bool)> caller = finishCallback;
  ads->ShowRewardAd([this, offer, caller, alive = LifeToken()](bool success) {
    // Must come before offer_ is read: that goes through this, which may be gone by the time the
    // ad ends.
    if (alive.expired()) return;
    if (offer == offer_) {
      RewardAdCallback(success);
    } else if (caller) {
      caller(success);
    }
  });
}

void ConfirmVideo::RewardAdCallback(bool _success) {
  Close();
  if (auto cb = finishCallback) cb(_success);
}

void ConfirmVideo::OnClickCancel() {
  Click();
  Close();
  if (auto cb = cancelCallback) cb();
}

void ConfirmVideo::VisitRefs(RefVisitor& v) { v("textConfirm", textConfirm); }

void HowToPlay::OnClickClose() {
  Click();
  Close();
}
