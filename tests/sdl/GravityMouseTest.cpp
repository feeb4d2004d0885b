// Whole levels played with the mouse, through the window's own event path
// (dummy video driver, SDL button events at window coordinates), on a small
// board of every gravity rule in turn: every tap on a live tile is taken,
// after every gravity step, hammer strike and reshuffle, up to each win, and
// the win screen's Next opens the following level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game/GameApp.h"
#include "content/AdOverlay.h"
#include "engine/AdSdk.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/UiManager.h"
#include "sdl/GameWindowSupport.h"
#include "support/TempDir.h"

namespace {

// 5 x 4 cells inside the ring: one empty cell and one block that gravity
// moves like a tile, so 18 tiles of four pictures; every third level has a
// hammer.
std::shared_ptr<EditableData> SmallLevel(GravityDirection gravity) {
  auto level = std::make_shared<EditableData>();
  level->gravity = gravity;
  level->difficult = 4;
  level->time = 600;
  level->width = 7;
  level->height = 6;
  level->numberHammer = static_cast<int>(gravity) % 3 == 0 ? 1 : 0;
  level->serializableNodes = std::make_shared<std::vector<SaveableNode>>();
  for (int c = 0; c < level->width; ++c)
    for (int r = 0; r < level->height; ++r) {
      const bool ring = c == 0 || r == 0 || c == level->width - 1 || r == level->height - 1;
      SaveableNode n(r, c, 0, ring);
      if (c == 3 && r == 2) n.nodeType = NODE_TYPE::EMPTY;
      if (c == 2 && r == 4) n.nodeType = NODE_TYPE::BLOCK;
      level->serializableNodes->push_back(n);
    }
  return level;
}

// The tile's cell as the player sees it: the centre of its place on the board.
void ClickTile(GameApp& app, const Node* n) {
  ClickAtWindowPoint(app, WindowPointAt(app, n->sceneObject()->parent()->TransformPoint(n->mapPos)), 1.0f / 60.0f);
}

class GravityMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    AdSdk::Configure({.latency = 0.2, .interstitialSeconds = 60});
  }
  void TearDown() override { AdSdk::Configure({}); }
  TempDir data;
};

TEST_F(GravityMouseTest, EveryTapOnALiveTileIsTakenUnderEveryGravityRule) {
  GameOptions options;
  options.dataDir = data.Path();
  options.seed = 7;
  options.seedGiven = true;
  GameApp app(options);
  std::string error;
  // A small window keeps the software drawing of the frames cheap.
  ASSERT_TRUE(app.OpenWindow({"Pathpair", 270, 480, {}}, error)) << error;
  GameScene& g = app.Game();
  std::vector<std::shared_ptr<EditableData>> catalogue;
  for (int v = 0; v < kGravityCount; ++v) catalogue.push_back(SmallLevel(static_cast<GravityDirection>(v)));
  g.levels->listLevelData = catalogue;
  g.levels->onCreate();
  RunWindowFrames(app, 0.5f);

  Button* play = FindButton(g.scene->Find("Canvas/HomeScreen"), "PlayButton");
  ASSERT_NE(play, nullptr);
  ClickInWindow(app, play->sceneObject(), 0.5f);
  for (int v = 0; v < kGravityCount; ++v) {
    SCOPED_TRACE("gravity " + std::to_string(v));
    ASSERT_TRUE(g.game->IsInGamePlay);
    ASSERT_EQ(g.game->PlayingLevel, v + 1);
    ASSERT_EQ(g.grid->mapData.gravity, static_cast<GravityDirection>(v));
    // A rule's first level opens with its explanation: the player closes it.
    RunWindowFrames(app, 0.4f);
    if (g.ui->gravityIntro && g.ui->gravityIntro->sceneObject()->activeInHierarchy()) {
      Button* gotIt = FindButton(g.ui->gravityIntro->sceneObject(), "CloseButton");
      ASSERT_NE(gotIt, nullptr);
      ClickInWindow(app, gotIt->sceneObject(), 0.5f);
      ASSERT_FALSE(g.ui->gravityIntro->sceneObject()->activeInHierarchy()) << "the explanation closes";
    }
    for (int move = 1; !g.grid->IsFinished(); ++move) {
      ASSERT_LE(move, 20) << "the board does not empty";
      const std::vector<Node*> pair = g.grid->GetCoupleCanMatch(false);
      ASSERT_EQ(pair.size(), 2u);
      ClickTile(app, pair[0]);
      ASSERT_EQ(g.grid->node1Selected, pair[0])
          << "move " << move << ": the tap on the tile at " << pair[0]->col << "," << pair[0]->row << " was lost";
      ClickTile(app, pair[1]);
      ASSERT_TRUE(g.grid->isLockInput)
          << "move " << move << ": the tap on the tile at " << pair[1]->col << "," << pair[1]->row << " was lost";
      ASSERT_LT(pair[1]->type, 0);
      for (int f = 0; f < 600 && g.grid->isLockInput && !g.grid->IsFinished(); ++f)
        RunWindowFrames(app, 1.0f / 60.0f);
      RunWindowFrames(app, 0.1f);
    }
    // The win screen opens (under an interstitial now and then, closed with
    // its own button); its Next starts the following level.
    for (int f = 0; f < 300 && !g.ui->winPopup->sceneObject()->activeInHierarchy(); ++f)
      RunWindowFrames(app, 1.0f / 60.0f);
    ASSERT_TRUE(g.ui->winPopup->sceneObject()->activeInHierarchy()) << "the cleared board is won";
    RunWindowFrames(app, 0.5f);
    if (g.adOverlay->interstitial->activeSelf())
      ClickInWindow(app, g.scene->Find("AdOverlay/Interstitial/Close"), 0.3f);
    ASSERT_FALSE(g.adOverlay->interstitial->activeSelf());
    if (v + 1 == kGravityCount) break;
    Button* next = FindButton(g.ui->winPopup->sceneObject(), "NextButton");
    ASSERT_NE(next, nullptr);
    ClickInWindow(app, next->sceneObject(), 0.8f);
  }
}

}  // namespace
