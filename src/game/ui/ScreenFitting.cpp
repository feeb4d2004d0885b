/*
 * Picks which screen dimension the canvas scaler follows when its component is created, opens a
 * link, and ties debug buttons to callbacks; these pieces do not depend on each other.
 */
#include "game/ui/ScreenFitting.h"

#include "engine/Platform.h"
#include "engine/Screen.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"

void SetCanvasBoundsUpdated::Setup() {
  CanvasScaler* scaler = sceneObject()->GetComponent<CanvasScaler>();
  if (!scaler) return;
  CalculateNewScale();
  scaler->matchWidthOrHeight = scaleCanvas;
}

void SetCanvasBoundsUpdated::CalculateNewScale() {
  // 0.5625 is 9:16. A 1440 by 1920 screen gives 0.75 / 0.5625 = 1.33 and matches the height (1);
  // 1080 by 2400 gives 0.45 / 0.5625 = 0.8 and matches the width (0).
  const double ratio = (static_cast<double>(Screen::Width()) / static_cast<double>(Screen::Height())) / 0.5625;
  scaleCanvas = ratio >= 1.0 ? 1.0f : 0.0f;
}

void ShowLinkGame::OpenLink() {
  if (!linkGame.empty()) Platform::OpenURL(linkGame);
}

void DebugButton::SetupDebugButton(const std::string& _name, std::function<void()> _click) {
  onClickCallback = std::move(_click);
  if (lbText) lbText->text = _name;
  sceneObject()->name = _name;
}

void DebugButton::OnClick() {
  if (onClickCallback) onClickCallback();
}

void DebugButton::VisitRefs(RefVisitor& v) { v("lbText", lbText); }

void DebugMenu::onCreate() {
  if (debugMenu) debugMenu->SetActive(Platform::RunningPlatform() == Platform::kEditorPlatform);
}

void DebugMenu::VisitRefs(RefVisitor& v) {
  v("debugMenu", debugMenu);
  v("buttonTemplate", buttonTemplate);
  v("parent", parent);
  v("debugPanel", debugPanel);
}
