// The game on screens of every shape: the header keeps to the top of the
// safe area and the help row to its bottom (both smaller on a short screen),
// the backgrounds cover the whole canvas, the board fills the room between
// them (larger on a tall phone), a tap reaches the tile drawn under it; and a
// resize in the middle of a level lays the game out again without touching
// the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/game/GameApp.h"
#include "app/screens/ScreenStates.h"
#include "content/LayoutCheck.h"
#include "engine/Anchor.h"
#include "engine/Prefs.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Visuals.h"
#include "game/board/CooldownTimer.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/ui/BoardFit.h"
#include "sdl/GameWindowSupport.h"

namespace {
constexpr int kLargeLevel = 45;  // the catalogue's largest board: its cells are bound by the height at 9:16
constexpr int kTallLevel = 180;  // a late level: a tall board, bound by the height on every shape

// The device's insets for one game, put back after.
struct SafeInsetsFor {
  explicit SafeInsetsFor(Screen::Insets insets) { Screen::SetSafeInsets(insets); }
  ~SafeInsetsFor() { Screen::SetSafeInsets({}); }
};

std::unique_ptr<GameApp> OpenAt(int w, int h) {
  GameOptions options;
  options.seed = 3;
  options.seedGiven = true;
  auto app = std::make_unique<GameApp>(options, std::make_unique<MemoryPrefs>());
  std::string error;
  if (!app->OpenOffscreen(w, h, error)) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  return app;
}

// The world size of one cell of the board in play.
float CellSide(GameApp& app) {
  const GameGridManager* grid = app.Game().grid;
  const SceneObject* area = grid->gridParent;
  return grid->nodeW * area->lossyScale().x;
}

std::vector<Node*> Tiles(GameApp& app) {
  std::vector<Node*> tiles;
  for (Node* n : app.Game().grid->listNode)
    if (n && n->IsAlive() && n->type >= 0 && n->type != 999) tiles.push_back(n);
  return tiles;
}
}  // namespace

TEST(ScreenShapeTest, TheBandsKeepToTheSafeEdgesAndTapsReachTheTileUnderThem) {
  struct Shape {
    const char* name;
    int w, h;
    Screen::Insets insets;
  };
  // Small surfaces: the layout is in canvas units, the taps in pixels.
  const Shape shapes[] = {
      {"9:16", 108, 192, {}},       {"20:9", 108, 240, {}},       {"21:9", 108, 252, {}},
      {"4:3", 144, 192, {}},        {"landscape", 192, 108, {}},  {"taller than 21:9", 108, 300, {}},
      {"20:9 notch", 216, 480, {26, 12, 0, 0}},                     {"4:3 notch", 288, 384, {20, 10, 0, 0}},
      {"21:9 notch in the band", 108, 300, {30, 0, 0, 0}},
  };
  float cellAt916 = 0, tallAt916 = 0;
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    SafeInsetsFor insets(s.insets);
    auto app = OpenAt(s.w, s.h);
    ASSERT_NE(app, nullptr);
    StartLevel(*app, kLargeLevel);
    const sdl::Viewport vp = app->Backend().CurrentViewport();
    const float safeTop = vp.canvasHeight / 2 - vp.safeTop, safeBottom = -vp.canvasHeight / 2 + vp.safeBottom;
    // The header and help row shrink on a canvas shorter than 9:16 (4:3 and
    // landscape down to three quarters), never on a taller one.
    const float chrome = ChromeScale(vp.canvasHeight);
    if (vp.canvasHeight >= 1920) {
      EXPECT_EQ(chrome, 1.0f);
    } else {
      EXPECT_LT(chrome, 1.0f);
      EXPECT_GE(chrome, 0.75f);
    }
    if (s.insets.top > 0) {
      EXPECT_GT(vp.safeTop + vp.safeBottom, 0) << "the notch reaches into the canvas";
    }
    Scene& scene = *app->Game().scene;

    // The header below the safe top as at 9:16 (30 units), the help row
    // above the safe bottom (85 units), whatever the height. A short screen
    // shrinks them to the chrome's scale about a line 60 units inside those
    // edges, the margin buttons and texts keep.
    const auto fromEdge = [chrome](float authored) { return 60 + (authored - 60) * chrome; };
    const WorldRect header = RectOf(scene.Find("Canvas/BoardScene/GamePlayUI/Header"));
    const WorldRect help = RectOf(scene.Find("Canvas/BoardScene/GamePlayUI/HelpRow"));
    EXPECT_NEAR(header.y1, safeTop - fromEdge(30), 0.5f);
    EXPECT_NEAR(header.y1 - header.y0, 350 * chrome, 0.5f);
    EXPECT_NEAR(help.y0, safeBottom + fromEdge(85), 0.5f);
    EXPECT_NEAR(help.y1 - help.y0, 170 * chrome, 0.5f);
    // The header's buttons stay a size a finger hits: at least 88 units (of
    // the 1080 across) on the shortest canvas, 120 at 9:16.
    for (const char* button : {"PauseButton", "ShopButton"}) {
      const WorldRect r = RectOf(scene.Find(std::string("Canvas/BoardScene/GamePlayUI/") + button));
      EXPECT_GE(std::min(r.x1 - r.x0, r.y1 - r.y0), 88) << button;
      EXPECT_LE(r.y1, safeTop) << button;
      EXPECT_GE(r.x0, -540) << button;
      EXPECT_LE(r.x1, 540) << button;
    }
    // The backgrounds reach the canvas's edges, under a notch too.
    for (const char* bg : {"Canvas/Background", "Canvas/BoardScene"}) {
      const WorldRect r = RectOf(scene.Find(bg));
      EXPECT_NEAR(r.y0, -vp.canvasHeight / 2, 0.5f) << bg;
      EXPECT_NEAR(r.y1, vp.canvasHeight / 2, 0.5f) << bg;
    }

    // Every tile lies between the header and the tile name, and a tap at
    // its centre (in the surface's pixels) reaches its own cell.
    const WorldRect name = RectOf(scene.Find("Canvas/BoardScene/GamePlayUI/NameChip"));
    const std::vector<Node*> tiles = Tiles(*app);
    ASSERT_GT(tiles.size(), 20u);
    for (size_t i = 0; i < tiles.size(); i += 7) {
      const WorldRect cell = RectOf(tiles[i]->sceneObject());
      EXPECT_GE(cell.y0, name.y1 - 0.5f);
      EXPECT_LE(cell.y1, header.y0 + 0.5f);
      EXPECT_GE(cell.x0, -540.5f);
      EXPECT_LE(cell.x1, 540.5f);
      const SDL_FPoint px = vp.ToPixels(tiles[i]->sceneObject()->position());
      Button* hit = app->Backend().ButtonAt(px.x, px.y);
      EXPECT_EQ(hit, tiles[i]->sceneObject()->GetComponent<Button>())
          << tiles[i]->sceneObject()->name << " at " << px.x << "," << px.y;
    }
    // The pause button too, at the top.
    const SDL_FPoint at = vp.ToPixels(scene.Find("Canvas/BoardScene/GamePlayUI/PauseButton")->position());
    EXPECT_EQ(app->Backend().ButtonAt(at.x, at.y), scene.Find("Canvas/BoardScene/GamePlayUI/PauseButton")->GetComponent<Button>());

    // A taller screen gives the board more room: this board's cells, bound
    // by the height at 9:16, grow; a shorter one shrinks them.
    const float cell = CellSide(*app);
    if (std::string(s.name) == "9:16") cellAt916 = cell;
    ASSERT_GT(cellAt916, 0);
    if (vp.canvasHeight > 1920 + 1 && vp.safeTop + vp.safeBottom < 1) {
      EXPECT_GT(cell, cellAt916 * 1.02f);
    }
    // The room the smaller header and help row leave goes to the board: on
    // a short screen without a notch its cells keep 72 % of their 9:16 size
    // (before, 4:3 and landscape kept 54 %).
    const bool bare = s.insets == Screen::Insets{};
    if (vp.canvasHeight < 1920 - 1) {
      EXPECT_LT(cell, cellAt916);
      if (bare) {
        EXPECT_GE(cell, cellAt916 * 0.7f);
      }
    }

    // A late board, bound by the height too, in a game of its own: the same
    // share, and a tap still reaches the tile under it.
    app = OpenAt(s.w, s.h);
    ASSERT_NE(app, nullptr);
    StartLevel(*app, kTallLevel);
    const float tall = CellSide(*app);
    if (std::string(s.name) == "9:16") tallAt916 = tall;
    ASSERT_GT(tallAt916, 0);
    if (vp.canvasHeight < 1920 - 1 && bare) {
      EXPECT_GE(tall, tallAt916 * 0.7f);
    }
    Scene& tallScene = *app->Game().scene;
    const WorldRect nameNow = RectOf(tallScene.Find("Canvas/BoardScene/GamePlayUI/NameChip"));
    const WorldRect headerNow = RectOf(tallScene.Find("Canvas/BoardScene/GamePlayUI/Header"));
    const std::vector<Node*> tallTiles = Tiles(*app);
    ASSERT_GT(tallTiles.size(), 20u);
    for (size_t i = 0; i < tallTiles.size(); i += 11) {
      const WorldRect cellRect = RectOf(tallTiles[i]->sceneObject());
      EXPECT_GE(cellRect.y0, nameNow.y1 - 0.5f);
      EXPECT_LE(cellRect.y1, headerNow.y0 + 0.5f);
      const SDL_FPoint px = vp.ToPixels(tallTiles[i]->sceneObject()->position());
      EXPECT_EQ(app->Backend().ButtonAt(px.x, px.y), tallTiles[i]->sceneObject()->GetComponent<Button>())
          << tallTiles[i]->sceneObject()->name;
    }
  }
}

// A resize in the middle of a level (a phone turned, a window dragged): the
// same tiles, score and clock, laid out for the new shape, and a tap on a
// joinable pair still removes it.
TEST(ScreenShapeTest, AResizeMidLevelKeepsTheBoardAndItsTaps) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  GameOptions options;
  options.seed = 5;
  options.seedGiven = true;
  GameApp app(options, std::make_unique<MemoryPrefs>());
  std::string error;
  sdl::WindowOptions window;
  window.width = 270;
  window.height = 480;
  ASSERT_TRUE(app.OpenWindow(window, error)) << error;
  RunWindowFrames(app, 0.3f);
  StartLevel(app, kLargeLevel);
  ASSERT_TRUE(TapFirstPair(app, true));
  RunWindowFrames(app, 1.5f);
  GameGridManager* grid = app.Game().grid;
  const auto board = [grid] {
    std::vector<int> types;
    for (Node* n : grid->listNode) types.push_back(n && n->IsAlive() ? n->type : -2);
    return types;
  };
  const std::vector<int> before = board();
  const int score = grid->score;
  const int built = grid->boardsBuilt;
  const float cellBefore = CellSide(app);

  struct Step {
    int w, h;
  };
  for (const Step step : {Step{270, 600}, Step{640, 360}, Step{360, 480}, Step{270, 600}}) {
    SCOPED_TRACE(std::to_string(step.w) + "x" + std::to_string(step.h));
    SDL_SetWindowSize(app.Backend().Window(), step.w, step.h);
    RunWindowFrames(app, 0.2f);
    const sdl::Viewport vp = app.Backend().CurrentViewport();
    ASSERT_EQ(vp.width, step.w);
    ASSERT_EQ(vp.height, step.h);
    EXPECT_EQ(grid->boardsBuilt, built) << "the board was not built again";
    EXPECT_EQ(board(), before);
    EXPECT_EQ(grid->score, score);
    // The header at the new top, the cells sized for the new room.
    const WorldRect header = RectOf(app.Game().scene->Find("Canvas/BoardScene/GamePlayUI/Header"));
    EXPECT_NEAR(header.y1, vp.canvasHeight / 2 - ChromeDistance(30, ChromeScale(vp.canvasHeight)), 0.5f);
    const float cell = CellSide(app);
    if (vp.canvasHeight > 1921) {
      EXPECT_GT(cell, cellBefore * 1.02f);
    }
    if (vp.canvasHeight < 1919) {
      EXPECT_LT(cell, cellBefore);
    }
    for (Node* n : Tiles(app)) {
      const WorldRect r = RectOf(n->sceneObject());
      EXPECT_TRUE(r.x0 >= -541 && r.x1 <= 541 && r.y0 >= -vp.canvasHeight / 2 && r.y1 <= vp.canvasHeight / 2)
          << n->sceneObject()->name;
    }
  }
  // Back at 9:16 the board is drawn as it was built.
  SDL_SetWindowSize(app.Backend().Window(), 270, 480);
  RunWindowFrames(app, 0.2f);
  EXPECT_FLOAT_EQ(CellSide(app), cellBefore);
  SceneObject* board_ = app.Game().scene->Find("Canvas/BoardScene/Board");
  ASSERT_NE(board_, nullptr);
  EXPECT_FLOAT_EQ(board_->GetComponent<BoardFit>()->Scale(), 1.0f);

  // Tapped as a player does, in the window, after one more resize: the pair goes.
  SDL_SetWindowSize(app.Backend().Window(), 270, 600);
  RunWindowFrames(app, 0.2f);
  const std::vector<Node*> pair = grid->GetCoupleCanMatch(false);
  ASSERT_EQ(pair.size(), 2u);
  const size_t tilesBefore = Tiles(app).size();
  ClickInWindow(app, pair[0]->sceneObject());
  ClickInWindow(app, pair[1]->sceneObject(), 1.5f);
  EXPECT_EQ(Tiles(app).size(), tilesBefore - 2);
  EXPECT_GT(grid->score, score);
}
