#pragma once
// Every screen and popup derives from ScreenBase: open = its object active,
// closed = inactive. A screen without arguments is opened with no map.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "game/ui/ScreenParams.h"

class SceneObject;
class Text;

class ScreenBase : public Component {
 public:
  PP_COMPONENT(ScreenBase)
  // Which opening through the screen manager this is (its count of openings
  // at the time); 0 before the first.
  size_t openSerial = 0;
  virtual void Open(std::optional<ScreenParams> param);
  virtual void Close();
};

// A popup base with argument-less hooks; kept for authored popups that are
// not screens. Nothing derives from it yet.
class PopupBase : public Component {
 public:
  PP_COMPONENT(PopupBase)
  virtual void Open() {}
  virtual void Close() {}
};

// The message and yes/no popup.
class ConfirmPopup : public ScreenBase {
 public:
  PP_COMPONENT(ConfirmPopup)
  Text* textConfirm = nullptr;
  Text* textTitle = nullptr;
  SceneObject* okButton = nullptr;
  SceneObject* cancelButton = nullptr;
  std::function<void()> okCallback;
  std::function<void()> cancelCallback;
  // Where OK stands: beside Cancel, or alone in the middle.
  float okXWithCancel = 0;
  float okXAlone = 0;

  // Fills the popup; does not open it.
  void OpenPopup(const std::string& _title, const std::string& _content, std::function<void()> _okCallback,
                 std::function<void()> _cancelCallback, bool _isYesNo);
  // Both close first, so a callback may open the popup again.
  void OnClickOK();
  void OnClickCancel();
  void VisitRefs(RefVisitor& v) override;
};

// The offer of a rewarded video; the caller's side of every video.
class ConfirmVideo : public ScreenBase {
 public:
  PP_COMPONENT(ConfirmVideo)
  Text* textConfirm = nullptr;
  std::function<void(bool)> finishCallback;
  std::function<void()> cancelCallback;

  void Open(std::optional<ScreenParams> param) override;
  void OnClickOK();
  // Each outcome the provider reports: close, then tell the caller.
  void RewardAdCallback(bool _success);
  void OnClickCancel();
  void VisitRefs(RefVisitor& v) override;

 private:
  // Which offer is on screen: an outcome of an earlier offer that arrives
  // late goes to its own caller and leaves this one alone.
  int offer_ = 0;
};

// The how-to-play page; its content is authored.
class HowToPlay : public ScreenBase {
 public:
  PP_COMPONENT(HowToPlay)
  void OnClickClose();
};
