#pragma once
// The authored board part of the game scene: the board controller with its
// cell template and grid area, the level clock, the in-game display with its
// star bar and coin target, the fairy container, the hit effect, the coin
// pool, the picture table, the fairies and the audio. Design coordinates for
// a 1080 x 1920 portrait canvas with its origin at the centre.
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "game/board/SpriteManager.h"

class AudioManager;
class CooldownTimer;
class FairyManager;
class GameGridManager;
class GamePlayUI;
class HelpButton;
class Node;
class PoolObjectManager;

struct BoardSceneRefs {
  SceneObject* root = nullptr;
  GameGridManager* grid = nullptr;
  Node* nodeTemplate = nullptr;
  SceneObject* gridParent = nullptr;
  CooldownTimer* levelClock = nullptr;
  GamePlayUI* gamePlayUI = nullptr;
  SceneObject* coinTarget = nullptr;
  // The row of help buttons under the board, and its four buttons.
  SceneObject* helpRow = nullptr;
  std::vector<HelpButton*> helpButtons;
  SceneObject* fairyParent = nullptr;
  SceneObject* effectHit = nullptr;
  SceneObject* pathTrail = nullptr;

  PoolObjectManager* coinPool = nullptr;
  SpriteManager* sprites = nullptr;
  FairyManager* fairies = nullptr;
  AudioManager* audio = nullptr;
  // Inactive holder of every template of this part of the scene.
  SceneObject* templates = nullptr;
};

// The size of the grid area and of an unscaled cell.
constexpr float kGridAreaWidth = 1000;
constexpr float kGridAreaHeight = 1040;
constexpr float kBoardCentreY = -40;
constexpr float kCellSize = 100;

// The tile pictures and their display names, from assets/pictures.json (LoadPictureTable).
NodeRender BoardPictureTable();

// The audio manager with its music and effect players and the clip names.
AudioManager* BuildAudioManager(Scene& scene, SceneObject* parent);

// Builds the board part under `parent` (a root when nullptr). Creation hooks
// run when the outermost creation batch closes.
BoardSceneRefs BuildBoardScene(Scene& scene, SceneObject* parent);
