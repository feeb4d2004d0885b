#pragma once
// A popup's entrance: its panel grows from 90 % and fades in, each time the
// popup is shown. Short, so the screen is still again at once.
#include "engine/Component.h"

class SceneObject;

class PopupIntro : public Component {
 public:
  PP_COMPONENT(PopupIntro)
  SceneObject* panel = nullptr;
  float duration = 0.2f;

  void onShown() override;
  void VisitRefs(RefVisitor& v) override { v("panel", panel); }

 private:
  Routine Play();
};
