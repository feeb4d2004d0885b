// The whole game scene, settled, asks the loop for no frame it would not
// change: home and a paused level sleep, a running level wakes with its clock.
#include "content/GameSceneFixture.h"
#include "game/ui/UiManager.h"

namespace {
class GameIdleTest : public GameSceneTest {
 protected:
  // The default window's scale (518 of the canvas's 1080 pixels a row).
  double Due() { return game_->scene->SecondsToNextTick(518.0f / 1080); }
};

TEST_F(GameIdleTest, TheSettledGameWakesOnlyForItsClock) {
  Tick(3.0f);
  EXPECT_GT(Due(), 30.0) << "the home screen wakes for nothing";

  ui().OpenScreen(ui().selectLevelScreen, std::nullopt, true);
  Tick(3.0f);
  EXPECT_GT(Due(), 30.0) << "the level list at rest wakes for nothing";
  ui().CloseScreen(ui().selectLevelScreen);
  Tick(3.0f);

  game().InitLevel(1, false);
  Tick(3.0f);
  PlayOneMatch();
  Tick(10.0f);  // the fairy or coins the match released have flown
  ASSERT_TRUE(clock().cooldown);
  const double running = Due();
  EXPECT_GT(running, 0.1) << "a running level wakes every frame";
  EXPECT_LE(running, 1.01) << "the clock's number would drop unseen";

  game().OnPause();
  Tick(3.0f);
  ASSERT_FALSE(clock().cooldown);
  EXPECT_GT(Due(), 30.0) << "a paused level wakes for nothing";
}
}  // namespace
