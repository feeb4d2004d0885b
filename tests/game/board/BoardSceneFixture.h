/*
 * Builds the flow objects and the board under one root, on in-memory preferences and a fixed
 * random seed, so a test does not see what an earlier one saved or drew. A test loads a board
 * through the grid or Restore, acts on cells by column and row, and steps the scene with Frames or
 * Seconds. A counter listens for PauseTimer from construction to destruction, which lets tests
 * check how often the clock was told to pause.
 */
#pragma once
// The authored board scene with the managers the board talks to, driven
// frame by frame at 60 frames per second.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/BoardScene.h"
#include "content/GameScene.h"
#include "content/HeadlessBoard.h"
#include "engine/Audio.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "game/board/CooldownTimer.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/AudioManager.h"

class BoardSceneTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  BoardSceneTest() {
    Prefs::Use(std::make_unique<MemoryPrefs>());
    Random::InitState(12345);
    // Stays open until the constructor returns, so it spans both builds and the link from game to
    // grid.
    Scene::CreationBatch batch(scene);
    SceneObject* root = scene.CreateObject("Game");
    const FlowSceneRefs flow = BuildFlowScene(scene, root);
    game = flow.game;
    levels = flow.levels;
    ui = flow.ui;
    refs = BuildBoardScene(scene, root);
    grid = refs.grid;
    game->gameGrid = grid;
    EventManager::Connect(Events::PauseTimer, SimpleHandler::Bind(&pauses_, &Counter::Count));
  }
  ~BoardSceneTest() override {
    // Must bind the same object and method as the Connect in the constructor. The connection is
    // made on the class, not on the fixture, so left in place it would point to a counter that no
    // longer exists.
    EventManager::Disconnect(Events::PauseTimer, SimpleHandler::Bind(&pauses_, &Counter::Count));
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kFrame);
  }
  // Rounds to the nearest frame: 0.1 s is 6 frames, and less than half a frame, such as 0.008 s,
  // is none.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

  // Every PauseTimer sent: one per accepted match, one per win or loss.
  int Pauses() const { return pauses_.count; }

  Node* At(int c, int r) { return grid->GetNode(c, r); }
  void Tap(int c, int r) { At(c, r)->OnClick(); }
  bool Shows(int c, int r) { return At(c, r)->nodeParent->activeSelf(); }
  std::vector<std::string> Rows() { return RowsFromBoard(*grid); }
  const std::vector<std::string>& Sounds() { return refs.audio->effectsPlayer->Played(); }

  // A saved board in progress from text rows (see MapFromRows).
  void Restore(const std::vector<std::string>& rows, GravityDirection gravity = GravityDirection::None,
               int time = 60) {
    SaveableMap map = MapFromRows(rows, gravity);
    map.time = time;
    map.maxTime = time;
    map.levelID = 1;
    Restore(map);
  }
  void Restore(const SaveableMap& map) {
    grid->InitMap(map);
    Frames(1);  // the cells' first frame
  }

  struct Counter {
    int count = 0;
    void Count() { ++count; }
  };
  Counter pauses_;
  // Declared after the counter and so destroyed before it: the counter is still there while the
  // scene is torn down.
  Scene scene;
  BoardSceneRefs refs;
  GameGridManager* grid = nullptr;
  GameManager* game = nullptr;
  LevelManager* levels = nullptr;
  UiManager* ui = nullptr;
};
