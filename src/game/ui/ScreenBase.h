#pragma once
// Every screen and popup derives from ScreenBase: open = its object active,
// closed = inactive. A screen without arguments is opened with no map.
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
  virtual void Open(std::optional<ScreenParams> param);
  virtual void Close();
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

  // Fills the popup; does not open it.
  void OpenPopup(const std::string& _title, const std::string& _content, std::function<void()> _okCallback,
                 std::function<void()> _cancelCallback, bool _isYesNo);
  void VisitRefs(RefVisitor& v) override;
};
