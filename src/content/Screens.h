#pragma once
// The authored screens and popups of the game: home, level selection, win,
// lose, pause, settings, how to play, the shop with its tab pages, the video
// offer and the message popup, each laid out on the 1080 x 1920 canvas and
// hidden until opened. Places for other parts of the game are left as named
// empty objects: the shop's rows, the spin screen, the banner strip.
#include "engine/Scene.h"

class UiManager;
class ShopPopup;
class SelectLevelScreen;
class WinScreen;

struct ShopSceneRefs {
  ShopPopup* shop = nullptr;
  // The content of each tab page's scroll list: rows go here, top down from
  // y = 0, 840 wide (LayoutShopRows stacks them).
  SceneObject* coinsRows = nullptr;
  SceneObject* videoRows = nullptr;
  SceneObject* fairyRows = nullptr;
  // Inactive holder for row templates.
  SceneObject* rowTemplates = nullptr;
};

struct ScreenSceneRefs {
  SceneObject* canvas = nullptr;
  ShopSceneRefs shop;
  SelectLevelScreen* selectLevel = nullptr;
  WinScreen* win = nullptr;
  SceneObject* spinScreen = nullptr;
  SceneObject* bannerStrip = nullptr;
  SceneObject* debugMenu = nullptr;
};

// Builds every screen under `canvas` and sets the screen manager's references.
ScreenSceneRefs BuildScreens(Scene& scene, SceneObject* canvas, UiManager* ui);

// Stacks the active rows under `rows` top down, `rowHeight` apart, and sets
// the height of the scroll list they are the content of.
void LayoutShopRows(SceneObject* rows, float rowHeight);
