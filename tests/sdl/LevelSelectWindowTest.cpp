// The level selection in a window: it holds the whole catalogue, opens on
// the row of the current level, and the wheel and a drag scroll it until a
// level far up can be pressed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/game/GameApp.h"
#include "content/LayoutCheck.h"
#include "engine/Prefs.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/HomeScreen.h"
#include "sdl/GameWindowSupport.h"

namespace {
class LevelSelectWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    app = std::make_unique<GameApp>(GameOptions{}, std::make_unique<MemoryPrefs>());
    std::string error;
    ASSERT_TRUE(app->OpenWindow({}, error)) << error;
    RunWindowFrames(*app, 0.3f);
  }
  SceneObject* Face(int level) {
    return app->Game().screens.selectLevel->listLevelItem.at(static_cast<size_t>(level - 1))->sceneObject()->Find(
        "Face");
  }
  bool Shown(int level) { return !VisibleRectOf(Face(level)).Empty(); }
  // Whole in the view: a click at its centre reaches it.
  bool FullyShown(int level) {
    const WorldRect seen = VisibleRectOf(Face(level)), whole = RectOf(Face(level));
    return !seen.Empty() && seen.Height() >= whole.Height() - 0.5f;
  }
  void Wheel(const SceneObject* over, int dy) {
    const SDL_Point at = WindowPointOf(*app, over);
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(app->Backend().Window());
    e.wheel.y = dy;
    e.wheel.mouseX = at.x;
    e.wheel.mouseY = at.y;
    SDL_PushEvent(&e);
    RunWindowFrames(*app, 0.02f);
  }
  void Mouse(Uint32 type, SDL_Point at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(app->Backend().Window());
      e.motion.x = at.x;
      e.motion.y = at.y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.windowID = SDL_GetWindowID(app->Backend().Window());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = at.x;
      e.button.y = at.y;
    }
    SDL_PushEvent(&e);
    RunWindowFrames(*app, 0.02f);
  }
  std::unique_ptr<GameApp> app;
};
}  // namespace

TEST_F(LevelSelectWindowTest, TheWholeCatalogueScrollsByWheelAndDrag) {
  LevelManager* levels = app->Game().levels;
  const int count = levels->LevelCount();
  ASSERT_GE(count, 30);
  levels->SaveCurrentLevel(count);
  ClickInWindow(*app, app->Game().scene->Find("Canvas/HomeScreen/LevelsButton"), 0.3f);
  SelectLevelScreen* selection = app->Game().screens.selectLevel;
  ASSERT_TRUE(selection->sceneObject()->activeSelf());
  ASSERT_EQ(static_cast<int>(selection->listLevelItem.size()), count);
  EXPECT_TRUE(Shown(count)) << "opens on the current level's row";
  EXPECT_FALSE(Shown(1));

  // The wheel turned up over the list brings the first levels back.
  SceneObject* list = app->Game().scene->Find("Canvas/SelectLevelScreen/LevelList");
  for (int i = 0; i < 40 + count * 2 && !Shown(1); ++i) Wheel(list, 1);  // a turn per row or so, for any catalogue
  ASSERT_TRUE(Shown(1));
  EXPECT_FALSE(Shown(count));

  // A drag upwards shows what lies below again, and is no tap.
  const SDL_Point from = WindowPointOf(*app, list);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(app->Backend().Window(), &ww, &wh);
  Mouse(SDL_MOUSEBUTTONDOWN, from);
  for (int step = 1; step <= 6; ++step) Mouse(SDL_MOUSEMOTION, {from.x, from.y - step * wh / 20});
  Mouse(SDL_MOUSEBUTTONUP, {from.x, from.y - 6 * wh / 20});
  EXPECT_FALSE(Shown(1));
  EXPECT_FALSE(app->Game().game->IsInGamePlay);

  // Back towards the top until the second level lies wholly in view.
  for (int i = 0; i < 40 + count * 2 && !FullyShown(2); ++i) Wheel(list, 1);
  ClickInWindow(*app, Face(2), 0.3f);
  EXPECT_TRUE(app->Game().game->IsInGamePlay);
  EXPECT_EQ(app->Game().game->PlayingLevel, 2);
  EXPECT_FALSE(selection->sceneObject()->activeSelf());
}
