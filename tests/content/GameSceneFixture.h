#pragma once
// A whole game scene on an in-memory store, with a small catalogue of
// levels written as text rows (top row first; '#' ring, 'a'.. a tile).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "engine/AdSdk.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/ads/AdsManager.h"
#include "game/board/CooldownTimer.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/UiManager.h"

inline std::shared_ptr<EditableData> LevelFromRows(const std::vector<std::string>& rows, int time = 120) {
  auto d = std::make_shared<EditableData>();
  d->height = static_cast<int>(rows.size());
  d->width = static_cast<int>(rows[0].size());
  d->time = time;
  d->difficult = 2;
  d->scoreFor1Star = 10;
  d->scoreFor2Star = 20;
  d->scoreFor3Star = 30;
  d->coin1Star = 5;
  d->coin2Star = 7;
  d->coin3Star = 10;
  d->BonusCoinForSpecificLevel = 3;
  d->serializableNodes = std::make_shared<std::vector<SaveableNode>>();
  for (int c = 0; c < d->width; ++c)
    for (int r = 0; r < d->height; ++r) {
      const char ch = rows[d->height - 1 - r][c];
      SaveableNode n(r, c, 0, ch == '#');
      if (ch == '.') n.nodeType = NODE_TYPE::EMPTY;
      d->serializableNodes->push_back(n);
    }
  return d;
}

// Three small levels of four tiles each.
inline std::vector<std::shared_ptr<EditableData>> SmallCatalogue() {
  std::vector<std::shared_ptr<EditableData>> levels;
  for (int i = 0; i < 3; ++i) levels.push_back(LevelFromRows({"######", "#aa..#", "#aa..#", "######"}));
  return levels;
}

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = Prefs::Use(std::make_unique<MemoryPrefs>());
    Random::InitState(7);
    AdSdk::Configure({});  // both ad SDKs restart, reporting on the frames
    Build();
  }
  void TearDown() override {
    game_.reset();
    Prefs::Use(std::move(previous_));
  }
  // A fresh scene on the same store: what a restart of the game sees.
  void Build() {
    game_.reset();
    game_ = BuildGameScene(SmallCatalogue());
  }
  void Tick(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) game_->scene->Tick(1.0f / 60);
  }
  GameManager& game() { return *game_->game; }
  GameGridManager& grid() { return *game_->grid; }
  LevelManager& levels() { return *game_->levels; }
  UiManager& ui() { return *game_->ui; }
  CooldownTimer& clock() { return *game_->grid->cooldownTimer; }
  // Taps the first pair the move search finds and lets the board settle.
  void PlayOneMatch() {
    std::vector<Node*> pair = grid().GetCoupleCanMatch(false);
    ASSERT_EQ(pair.size(), 2u);
    pair[0]->OnClick();
    pair[1]->OnClick();
    Tick(2);
  }
  // Removes every tile, as the last match leaves the board.
  void ClearBoard() {
    for (Node* n : grid().GetListActiveItem()) n->SetType(kNoTile);
  }
  // The last screen opened, or nullptr.
  const UiManager::OpenedScreen* LastOpened() const {
    return game_->ui->listOpened.empty() ? nullptr : &game_->ui->listOpened.back();
  }
  int Int(const ScreenParams& p, const std::string& key) {
    const int* v = p.Get<int>(key);
    EXPECT_NE(v, nullptr) << key;
    return v ? *v : -1;
  }

  std::unique_ptr<GameScene> game_;

 private:
  std::unique_ptr<PrefsStore> previous_;
};
