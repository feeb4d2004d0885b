#pragma once
// The whole game scene without a window: every manager, the board with its
// clock and cells, the screens the level flow opens, and the level catalogue.
// Built inside one creation batch, so each manager's creation hook already
// sees the complete scene (the catalogue is numbered, the counts are loaded).
#include <functional>
#include <memory>
#include <vector>

#include "content/Screens.h"
#include "engine/Scene.h"
#include "content/EconomyScene.h"
#include "game/board/LevelData.h"

class GameManager;
class GameGridManager;
class LevelManager;
class UiManager;
class AdsManager;
class RewardAdManager;
class VideoAdsService;
class AdOverlay;
class InventoryManager;
class FairyManager;
class AudioManager;
class BackgroundManager;

struct GameScene {
  std::unique_ptr<Scene> scene;
  GameManager* game = nullptr;
  GameGridManager* grid = nullptr;
  LevelManager* levels = nullptr;
  UiManager* ui = nullptr;
  AdsManager* ads = nullptr;
  RewardAdManager* rewardAds = nullptr;
  VideoAdsService* videoAds = nullptr;
  AdOverlay* adOverlay = nullptr;
  InventoryManager* inventory = nullptr;
  FairyManager* fairies = nullptr;
  AudioManager* audio = nullptr;
  BackgroundManager* background = nullptr;
  ScreenSceneRefs screens;
  std::vector<HelpButton*> helpButtons;  // on the board's display
  ShopRowRefs shopRows;                  // in the shop's tabs
};

// The managers (controller, catalogue, inventory, ads, screen manager,
// background) and the canvas with the background and every hidden screen,
// under `parent` (roots when nullptr). The canvas fits itself to the screen.
struct FlowSceneRefs {
  GameManager* game = nullptr;
  LevelManager* levels = nullptr;
  UiManager* ui = nullptr;
  AdsManager* ads = nullptr;
  RewardAdManager* rewardAds = nullptr;
  VideoAdsService* videoAds = nullptr;
  InventoryManager* inventory = nullptr;
  BackgroundManager* background = nullptr;
  SceneObject* canvas = nullptr;
  ScreenSceneRefs screens;
  ShopRowRefs shopRows;
};
FlowSceneRefs BuildFlowScene(Scene& scene, SceneObject* parent);

// The store (Prefs) must be in place first: creation reads it.
std::unique_ptr<GameScene> BuildGameScene(std::vector<std::shared_ptr<EditableData>> catalogue);
// The same with the catalogue put in place by `fillCatalogue` before creation
// (LevelManager::LoadCatalogueLater, to read the level files when first needed).
std::unique_ptr<GameScene> BuildGameSceneWith(const std::function<void(LevelManager&)>& fillCatalogue);
