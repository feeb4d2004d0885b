#pragma once
// Small presentation services: fitting the canvas to the screen's shape once
// at start, a button that opens a web link, and the editor-only debug panel.
#include <functional>
#include <string>

#include "engine/Component.h"

class SceneObject;
class Text;

class SetCanvasBoundsUpdated : public Component {
 public:
  PP_COMPONENT(SetCanvasBoundsUpdated)
  static inline float scaleCanvas = 0;
  static inline float scaleBackground = 0;
  static inline float minWidth = 0;
  static inline float expectHeight = 0;
  static inline float defaultWidth = 1080;
  static inline float defaultHeight = 1920;
  static inline float defaultScreenWidth = 1080;
  static constexpr float scaleCamera = 1.0f;

  // Screens as wide as 9:16 or wider fit the height, narrower ones the width.
  void Setup();
  static void CalculateNewScale();
  void onCreate() override { Setup(); }
};

class ShowLinkGame : public Component {
 public:
  PP_COMPONENT(ShowLinkGame)
  std::string linkGame;
  void OpenLink();
};

class DebugButton : public Component {
 public:
  PP_COMPONENT(DebugButton)
  Text* lbText = nullptr;
  std::function<void()> onClickCallback;

  void SetupDebugButton(const std::string& _name, std::function<void()> _click);
  void OnClick();
  void VisitRefs(RefVisitor& v) override;
};

// Shown only when the game runs inside the authoring editor.
class DebugMenu : public Component {
 public:
  PP_COMPONENT(DebugMenu)
  SceneObject* debugMenu = nullptr;
  DebugButton* buttonTemplate = nullptr;
  SceneObject* parent = nullptr;
  SceneObject* debugPanel = nullptr;

  void onCreate() override;
  void VisitRefs(RefVisitor& v) override;
};
