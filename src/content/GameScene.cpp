#include "content/GameScene.h"

#include <string>

#include "content/BoardScene.h"
#include "content/EconomyAssets.h"
#include "engine/Visuals.h"
#include "game/ads/AdsManager.h"
#include "game/board/GameGridManager.h"
#include "game/economy/FairyManager.h"
#include "game/economy/InventoryManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/UiManager.h"
#include "game/ui/WinScreen.h"

namespace {
template <class T>
T* AddManager(Scene& scene, SceneObject* parent, const char* name) {
  return scene.CreateObject(name, parent)->AddComponent<T>();
}

// Screens are authored hidden; opening one shows it.
template <class T = ScreenBase>
T* AddScreen(Scene& scene, SceneObject* canvas, const char* name) {
  SceneObject* o = scene.CreateObject(name, canvas);
  T* screen = o->AddComponent<T>();
  o->SetActive(false);
  return screen;
}

ConfirmPopup* AddConfirmPopup(Scene& scene, SceneObject* canvas) {
  ConfirmPopup* popup = AddScreen<ConfirmPopup>(scene, canvas, "ConfirmPopup");
  SceneObject* o = popup->sceneObject();
  popup->textTitle = scene.CreateObject("Title", o)->AddComponent<Text>();
  popup->textConfirm = scene.CreateObject("Body", o)->AddComponent<Text>();
  popup->okButton = scene.CreateObject("OK", o);
  popup->okButton->AddComponent<Button>()->Bind([popup] {
    popup->Close();
    if (popup->okCallback) popup->okCallback();
  });
  popup->cancelButton = scene.CreateObject("Cancel", o);
  popup->cancelButton->AddComponent<Button>()->Bind([popup] {
    popup->Close();
    if (popup->cancelCallback) popup->cancelCallback();
  });
  return popup;
}

}  // namespace

FlowSceneRefs BuildFlowScene(Scene& scene, SceneObject* parent) {
  FlowSceneRefs f;
  SceneObject* managers = scene.CreateObject("Managers", parent);
  f.levels = AddManager<LevelManager>(scene, managers, "LevelManager");
  f.game = AddManager<GameManager>(scene, managers, "GameManager");
  f.inventory = AddManager<InventoryManager>(scene, managers, "InventoryManager");
  f.inventory->SetConfig(LoadInventoryConfig());
  f.ads = AddManager<AdsManager>(scene, managers, "AdsManager");
  f.ui = AddManager<UiManager>(scene, managers, "UiManager");

  SceneObject* canvas = scene.CreateObject("Canvas", parent);
  UiManager* ui = f.ui;
  ui->homeScreen = AddScreen(scene, canvas, "HomeScreen");
  ui->selectLevelScreen = AddScreen(scene, canvas, "SelectLevelScreen");
  ui->winPopup = AddScreen<WinScreen>(scene, canvas, "WinPopup");
  ui->losePopup = AddScreen(scene, canvas, "LosePopup");
  ui->pausePopup = AddScreen(scene, canvas, "PausePopup");
  ui->settingPopup = AddScreen(scene, canvas, "SettingPopup");
  ui->popupvideo = AddScreen(scene, canvas, "PopupVideo");
  ui->spinScreen = AddScreen(scene, canvas, "SpinScreen");
  ui->shopScreen = AddScreen(scene, canvas, "ShopScreen");
  ui->confirmPopup = AddConfirmPopup(scene, canvas);
  ui->howtoplay = AddScreen(scene, canvas, "HowToPlay");
  return f;
}

std::unique_ptr<GameScene> BuildGameScene(std::vector<std::shared_ptr<EditableData>> catalogue) {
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
    g->inventory = flow.inventory;
    g->levels->listLevelData = std::move(catalogue);
    const BoardSceneRefs board = BuildBoardScene(scene, nullptr);
    g->grid = board.grid;
    g->fairies = board.fairies;
    g->audio = board.audio;
    g->game->gameGrid = g->grid;
  }
  return g;
}
