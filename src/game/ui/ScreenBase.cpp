#include "game/ui/ScreenBase.h"

#include "engine/SceneObject.h"
#include "engine/Visuals.h"

void ScreenBase::Open(std::optional<ScreenParams>) { sceneObject()->SetActive(true); }

void ScreenBase::Close() { sceneObject()->SetActive(false); }

void ConfirmPopup::OpenPopup(const std::string& _title, const std::string& _content, std::function<void()> _okCallback,
                             std::function<void()> _cancelCallback, bool _isYesNo) {
  if (textConfirm) textConfirm->text = _content;
  if (textTitle) textTitle->text = _title;
  okCallback = std::move(_okCallback);
  cancelCallback = std::move(_cancelCallback);
  if (cancelButton) cancelButton->SetActive(_isYesNo);
}

void ConfirmPopup::VisitRefs(RefVisitor& v) {
  v("textConfirm", textConfirm);
  v("textTitle", textTitle);
  v("okButton", okButton);
  v("cancelButton", cancelButton);
}
