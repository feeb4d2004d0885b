// The whole game through the backend's own event path (dummy video driver,
// SDL events at window coordinates, mouse and keyboard) on a store on disk:
// home -> Play -> two matches -> pause -> home -> Play resumes the same board,
// score and clock -> the window is closed -> a new start finds the level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "app/game/GameApp.h"
#include "engine/AdSdk.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/board/CooldownTimer.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/UiManager.h"
#include "sdl/GameWindowSupport.h"
#include "support/TempDir.h"

namespace {

using Board = std::map<std::pair<int, int>, int>;  // (col, row) -> picture

class GameEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }

  std::unique_ptr<GameApp> Start() {
    GameOptions options;
    options.dataDir = data.Path();
    options.seed = 11;
    options.seedGiven = true;
    auto app = std::make_unique<GameApp>(options);
    std::string error;
    EXPECT_TRUE(app->OpenWindow({}, error)) << error;
    Run(*app, 0.5f);
    return app;
  }
  static void Run(GameApp& app, float seconds) { RunWindowFrames(app, seconds); }
  static void Click(GameApp& app, const SceneObject* o) { ClickInWindow(app, o); }
  static void Key(GameApp& app, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(app.Backend().Window());
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    Run(app, 0.02f);
  }
  static SceneObject* Named(GameApp& app, const char* screen, const char* button) {
    Button* b = FindButton(app.Game().scene->Find(std::string("Canvas/") + screen), button);
    return b ? b->sceneObject() : nullptr;
  }
  static Board Tiles(GameApp& app) {
    Board b;
    for (Node* n : app.Game().grid->listNode)
      if (n->type >= 0) b[{n->col, n->row}] = n->type;
    return b;
  }
  // The arrow keys walk the cursor to each tile of the pair, Enter selects it.
  static void SelectByKeys(GameApp& app, const std::vector<Node*>& pair) {
    for (Node* n : pair) {
      const int col = n->col, row = n->row;
      while (app.Cursor().Col() < col) Key(app, SDLK_RIGHT);
      while (app.Cursor().Col() > col) Key(app, SDLK_LEFT);
      while (app.Cursor().Row() < row) Key(app, SDLK_UP);
      while (app.Cursor().Row() > row) Key(app, SDLK_DOWN);
      ASSERT_EQ(app.Cursor().Current(), n);
      Key(app, SDLK_RETURN);
    }
  }
  // Waits until the board takes taps again after a match.
  static void Settle(GameApp& app) {
    for (int i = 0; i < 600 && app.Game().grid->isLockInput; ++i) Run(app, 1.0f / 60.0f);
    Run(app, 0.3f);
  }

  TempDir data;
};

TEST_F(GameEndToEndTest, APausedLevelResumesAndSurvivesClosingTheWindow) {
  Board board;
  int score = 0, level = 0;
  float clock = 0;
  {
    auto app = Start();
    GameScene& g = app->Game();
    ASSERT_TRUE(g.ui->homeScreen->sceneObject()->activeInHierarchy()) << "a fresh start opens home";
    Click(*app, Named(*app, "HomeScreen", "PlayButton"));
    ASSERT_TRUE(g.game->IsInGamePlay);
    ASSERT_FALSE(g.ui->homeScreen->sceneObject()->activeInHierarchy());
    level = g.game->PlayingLevel;
    const size_t tilesAtStart = Tiles(*app).size();

    // First match with the mouse.
    std::vector<Node*> pair = g.grid->GetCoupleCanMatch(false);
    ASSERT_EQ(pair.size(), 2u);
    Click(*app, pair[0]->sceneObject());
    Click(*app, pair[1]->sceneObject());
    Settle(*app);
    ASSERT_EQ(Tiles(*app).size(), tilesAtStart - 2);

    // Second match with the keyboard: the first key shows the cursor, the
    // arrows walk it to each tile, Enter selects.
    pair = g.grid->GetCoupleCanMatch(false);
    ASSERT_EQ(pair.size(), 2u);
    Key(*app, SDLK_RIGHT);
    ASSERT_NE(app->Cursor().Object(), nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectByKeys(*app, pair));
    Settle(*app);
    ASSERT_EQ(Tiles(*app).size(), tilesAtStart - 4);
    ASSERT_GT(g.grid->score, 0);

    // Esc pauses; the pause popup's Home button leaves the level.
    Key(*app, SDLK_ESCAPE);
    ASSERT_TRUE(g.ui->pausePopup->sceneObject()->activeInHierarchy());
    board = Tiles(*app);
    score = g.grid->score;
    clock = g.grid->cooldownTimer->currentTime;
    Run(*app, 2.0f);  // the clock stands while paused
    EXPECT_FLOAT_EQ(g.grid->cooldownTimer->currentTime, clock);
    Click(*app, Named(*app, "PausePopup", "HomeButton"));
    ASSERT_TRUE(g.ui->homeScreen->sceneObject()->activeInHierarchy());

    // Play again: the same board, score and clock.
    Click(*app, Named(*app, "HomeScreen", "PlayButton"));
    EXPECT_EQ(g.game->PlayingLevel, level);
    EXPECT_EQ(Tiles(*app), board);
    EXPECT_EQ(g.grid->score, score);
    EXPECT_NEAR(g.grid->cooldownTimer->currentTime, clock, 0.5f);
    board = Tiles(*app);
    score = g.grid->score;

    // The window is closed: the loop ends with status 0 after the quit hooks.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = SDL_GetWindowID(app->Backend().Window());
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    EXPECT_EQ(app->Run(), 0);
  }

  // A new start on the same data directory finds the level in progress.
  auto app = Start();
  GameScene& g = app->Game();
  std::optional<SaveableMap> saved = g.levels->LoadLevelData();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->levelID, level);
  Click(*app, Named(*app, "HomeScreen", "PlayButton"));
  EXPECT_EQ(Tiles(*app), board);
  EXPECT_EQ(g.grid->score, score);
}

}  // namespace

// A popup over the board takes the keys as it takes the taps: with pause (or
// the shop) open, the cursor is hidden and Enter selects nothing.
TEST_F(GameEndToEndTest, TheKeyboardCursorDoesNotReachTheBoardUnderAPopup) {
  auto app = Start();
  GameScene& g = app->Game();
  Click(*app, Named(*app, "HomeScreen", "PlayButton"));
  ASSERT_TRUE(g.game->IsInGamePlay);
  auto selected = [&] {
    int n = 0;
    for (Node* node : g.grid->listNode) n += node->selectedObj && node->selectedObj->activeSelf();
    return n;
  };
  Key(*app, SDLK_RIGHT);
  ASSERT_NE(app->Cursor().Object(), nullptr) << "the cursor shows over the board in play";

  for (ScreenBase* popup : {g.ui->pausePopup, g.ui->shopScreen}) {
    SCOPED_TRACE(popup->sceneObject()->name);
    g.ui->OpenScreen(popup, std::nullopt, true);
    Run(*app, 0.3f);
    ASSERT_TRUE(popup->sceneObject()->activeInHierarchy());
    EXPECT_FALSE(app->Cursor().OnKey(SDLK_RETURN));
    EXPECT_FALSE(app->Cursor().OnKey(SDLK_LEFT));
    EXPECT_EQ(app->Cursor().Object(), nullptr);
    EXPECT_EQ(selected(), 0);
    popup->Close();
    Run(*app, 0.3f);
  }
  // Back on the board the keys play again.
  EXPECT_TRUE(app->Cursor().OnKey(SDLK_RETURN));
  EXPECT_TRUE(app->Cursor().OnKey(SDLK_RETURN));
  EXPECT_EQ(selected(), 1);
}

// Esc answers a message that has only OK (closes it) instead of opening a
// pause screen over it, and pauses only with nothing open.
TEST_F(GameEndToEndTest, BackAnswersAnOkOnlyMessageBeforeItPauses) {
  auto app = Start();
  GameScene& g = app->Game();
  Click(*app, Named(*app, "HomeScreen", "PlayButton"));
  ASSERT_TRUE(g.game->IsInGamePlay);
  int answered = 0;
  g.ui->ShowConfirmPopup("Level clear", "you can't skip this level because it's already clear", [&] { ++answered; },
                         nullptr, false);
  Run(*app, 0.3f);
  ASSERT_TRUE(g.ui->confirmPopup->sceneObject()->activeInHierarchy());
  Key(*app, SDLK_ESCAPE);
  Run(*app, 0.3f);
  EXPECT_FALSE(g.ui->confirmPopup->sceneObject()->activeInHierarchy());
  EXPECT_EQ(answered, 1);
  EXPECT_FALSE(g.ui->pausePopup->sceneObject()->activeInHierarchy()) << "no pause over the message";
  Key(*app, SDLK_ESCAPE);
  Run(*app, 0.3f);
  EXPECT_TRUE(g.ui->pausePopup->sceneObject()->activeInHierarchy());
}

// Keyboard only, from home through two whole levels and their win screens:
// Tab and Enter on home, the arrows and Enter on the board, Enter on Next.
// The ring follows the focus, the cursor starts inside each new board.
TEST_F(GameEndToEndTest, TheKeyboardAlonePlaysFromHomeThroughTwoLevels) {
  auto app = Start();
  GameScene& g = app->Game();
  auto ring = [&] { return app->Backend().cursorObject(); };
  EXPECT_EQ(ring(), nullptr) << "no ring before a key";
  Key(*app, SDLK_TAB);
  EXPECT_EQ(ring(), Named(*app, "HomeScreen", "LevelsButton"));
  Key(*app, SDLK_TAB, KMOD_LSHIFT);
  EXPECT_EQ(ring(), Named(*app, "HomeScreen", "PlayButton"));
  // The shop and back, by keys alone.
  Key(*app, SDLK_DOWN);
  Key(*app, SDLK_DOWN);
  Key(*app, SDLK_RIGHT);
  ASSERT_EQ(ring(), Named(*app, "HomeScreen", "ShopButton"));
  Key(*app, SDLK_SPACE);
  Run(*app, 0.3f);
  ASSERT_TRUE(g.ui->shopScreen->sceneObject()->activeInHierarchy());
  ASSERT_NE(ring(), nullptr);
  EXPECT_EQ(app->Focus().Focused()->sceneObject()->GetComponent<Image>()->sprite, "btn_primary");
  Key(*app, SDLK_ESCAPE);
  Run(*app, 0.3f);
  ASSERT_FALSE(g.ui->shopScreen->sceneObject()->activeInHierarchy());
  EXPECT_EQ(ring(), Named(*app, "HomeScreen", "ShopButton")) << "home keeps its focus under the shop";
  Key(*app, SDLK_UP);
  Key(*app, SDLK_UP);
  Key(*app, SDLK_UP);
  ASSERT_EQ(ring(), Named(*app, "HomeScreen", "PlayButton"));
  Key(*app, SDLK_RETURN);
  Run(*app, 0.5f);
  ASSERT_TRUE(g.game->IsInGamePlay);

  for (int played = 0; played < 2; ++played) {
    SCOPED_TRACE("level " + std::to_string(g.game->PlayingLevel));
    const int level = g.game->PlayingLevel;
    const int w = g.grid->listNode.front()->mapW, h = g.grid->listNode.front()->mapH;
    // The first key shows the cursor in the middle of this board.
    EXPECT_EQ(app->Cursor().Object(), nullptr);
    Key(*app, SDLK_UP);
    ASSERT_NE(app->Cursor().Object(), nullptr);
    EXPECT_EQ(app->Cursor().Col(), (1 + w - 2) / 2);
    EXPECT_EQ(app->Cursor().Row(), (1 + h - 2) / 2);
    // Walk to the far corner, so the next board starts from a cursor outside it.
    for (int i = 0; i < w; ++i) Key(*app, SDLK_RIGHT);
    for (int i = 0; i < h; ++i) Key(*app, SDLK_UP);
    for (int pairs = 0; !g.grid->IsFinished() && pairs < 200; ++pairs) {
      std::vector<Node*> pair = g.grid->GetCoupleCanMatch(false);
      ASSERT_EQ(pair.size(), 2u);
      ASSERT_NO_FATAL_FAILURE(SelectByKeys(*app, pair));
      Settle(*app);
    }
    ASSERT_TRUE(g.grid->IsFinished());
    // The win screen comes after a moment, with an interstitial that back closes.
    for (int i = 0; i < 600 && !g.ui->winPopup->sceneObject()->activeInHierarchy(); ++i) {
      if (AdSdk::FullscreenShown()) Key(*app, SDLK_ESCAPE);
      Run(*app, 1.0f / 60.0f);
    }
    for (int i = 0; i < 600 && AdSdk::FullscreenShown(); ++i) {
      Key(*app, SDLK_ESCAPE);
      Run(*app, 0.05f);
    }
    ASSERT_TRUE(g.ui->winPopup->sceneObject()->activeInHierarchy());
    EXPECT_EQ(ring(), Named(*app, "WinPopup", "NextButton")) << "Next holds the focus";
    Key(*app, SDLK_RETURN);
    Run(*app, 0.5f);
    ASSERT_TRUE(g.game->IsInGamePlay);
    EXPECT_EQ(g.game->PlayingLevel, level + 1);
    EXPECT_FALSE(g.ui->winPopup->sceneObject()->activeInHierarchy());
  }
}
