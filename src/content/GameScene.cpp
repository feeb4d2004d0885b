#include "content/GameScene.h"

#include <string>

#include "content/AdOverlay.h"
#include "content/BoardScene.h"
#include "content/EconomyAssets.h"
#include "content/EconomyScene.h"
#include "content/UiKit.h"
#include "engine/Visuals.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RewardAdManager.h"
#include "game/ads/VideoAdsService.h"
#include "game/board/GameGridManager.h"
#include "game/economy/FairyManager.h"
#include "game/economy/InventoryManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/UiManager.h"
#include "game/ui/WinScreen.h"
#include "game/ui/BackgroundManager.h"
#include "game/ui/ScreenFitting.h"
#include "game/ui/ShopPopup.h"
#include "game/ui/StoreNotice.h"

namespace {
template <class T>
T* AddManager(Scene& scene, SceneObject* parent, const char* name) {
  return scene.CreateObject(name, parent)->AddComponent<T>();
}

// The game's store page on the web, opened by "Rate us" where the store's own
// address cannot be.
constexpr const char* kStoreWebLink = "https://pathpair.example/store";
}  // namespace

FlowSceneRefs BuildFlowScene(Scene& scene, SceneObject* parent) {
  FlowSceneRefs f;
  SceneObject* managers = scene.CreateObject("Managers", parent);
  f.levels = AddManager<LevelManager>(scene, managers, "LevelManager");
  f.game = AddManager<GameManager>(scene, managers, "GameManager");
  f.game->storeWebLink = kStoreWebLink;
  f.inventory = AddManager<InventoryManager>(scene, managers, "InventoryManager");
  f.inventory->SetConfig(LoadInventoryConfig());
  f.ads = AddManager<AdsManager>(scene, managers, "AdsManager");
  // No phone platform here: the SDK's test units serve banner and
  // interstitial, and the rewarded unit is a test unit as well.
  f.ads->IsTest = true;
  f.ads->rewardAdsId = "test-rewarded-unit";
  // The layout keeps the bottom strip free for the banner; at the top it
  // would cover the home screen's coin balance and the board's header.
  f.ads->bannerPosition = AdSdk::BannerPosition::Bottom;
  f.rewardAds = AddManager<RewardAdManager>(scene, managers, "RewardAdManager");
  f.videoAds = AddManager<VideoAdsService>(scene, managers, "VideoAdsService");
  f.ui = AddManager<UiManager>(scene, managers, "UiManager");
  AddManager<StoreNotice>(scene, managers, "StoreNotice");

  f.background = AddManager<BackgroundManager>(scene, managers, "BackgroundManager");
  f.background->listSprite = {"bg_0", "bg_1", "bg_2", "bg_3"};

  SceneObject* canvas = scene.CreateObject("Canvas", parent);
  canvas->size = Vector2(1080, 1920);
  ui::Pin(canvas, Anchor::Edge::Stretch, false);
  canvas->AddComponent<CanvasScaler>();
  canvas->AddComponent<SetCanvasBoundsUpdated>();
  f.canvas = canvas;
  Image* bg = scene.CreateObject("Background", canvas)->AddComponent<Image>();
  bg->sceneObject()->size = Vector2(1080, 1920);
  bg->sprite = "bg_0";
  ui::Pin(bg->sceneObject(), Anchor::Edge::Stretch, false);
  f.background->bg = bg;
  f.screens = BuildScreens(scene, canvas, f.ui);
  const ShopSceneRefs& shop = f.screens.shop;
  f.shopRows = BuildShopRows(scene, shop.coinsRows, shop.videoRows, shop.fairyRows, shop.rowTemplates);
  if (SceneObject* panel = shop.shop->sceneObject()->Find("Panel")) BuildCoinBalance(scene, panel, {-300, 690, 0});
  // The player's coins at the top of the hub.
  ui::Pin(BuildCoinBalance(scene, f.ui->homeScreen->sceneObject(), {-330, 836, 0})->sceneObject(), Anchor::Edge::Top)
      ->chrome = true;
  return f;
}

std::unique_ptr<GameScene> BuildGameScene(std::vector<std::shared_ptr<EditableData>> catalogue) {
  auto shared = std::make_shared<std::vector<std::shared_ptr<EditableData>>>(std::move(catalogue));
  return BuildGameSceneWith([shared](LevelManager& levels) { levels.listLevelData = std::move(*shared); });
}

std::unique_ptr<GameScene> BuildGameSceneWith(const std::function<void(LevelManager&)>& fillCatalogue) {
  auto g = std::make_unique<GameScene>();
  g->scene = std::make_unique<Scene>();
  Scene& scene = *g->scene;
  {
    Scene::CreationBatch batch(scene);
    const FlowSceneRefs flow = BuildFlowScene(scene, nullptr);
    g->game = flow.game;
    g->levels = flow.levels;
    g->ui = flow.ui;
    g->ads = flow.ads;
    g->rewardAds = flow.rewardAds;
    g->videoAds = flow.videoAds;
    g->inventory = flow.inventory;
    g->shopRows = flow.shopRows;
    fillCatalogue(*g->levels);
    g->background = flow.background;
    g->screens = flow.screens;
    // The board lies on the background, under every screen.
    const BoardSceneRefs board = BuildBoardScene(scene, flow.canvas);
    board.root->SetSiblingIndex(1);
    g->grid = board.grid;
    g->fairies = board.fairies;
    g->audio = board.audio;
    g->helpButtons = board.helpButtons;
    g->game->gameGrid = g->grid;
    // The ads' placeholders cover everything, so they come last.
    g->adOverlay = BuildAdOverlay(scene);
  }
  return g;
}
