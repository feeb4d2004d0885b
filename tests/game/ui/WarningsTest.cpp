// What the player is told before and after a level is lost: the lose screen
// names what ended it, the clocks warn in their last seconds, and the bomb
// and hammer marks keep to the corners of the tile.
#include <algorithm>

#include "ScreensFixture.h"
#include "content/BoardScene.h"
#include "engine/Anchor.h"
#include "game/board/BombHammer.h"
#include "game/ui/LowTimeWarning.h"
#include "game/ui/WinScreen.h"

namespace {
class WarningsTest : public ScreensTest {
 protected:
  void StartPlaying() {
    game().InitLevel(1, false);
    game().GameStated = true;
    clock().StartCooldown();
  }
  // A tile of the board made a bomb with `seconds` on its clock, running.
  Node* MakeBomb(float seconds) {
    Node* tile = grid().GetListActiveItem().at(0);
    tile->SetBommb(true, seconds, 60, grid().BombEndCallback());
    tile->BombCooldown(true);
    return tile;
  }
  std::string Reason() { return TextAt("LosePopup/Panel/Reason/ReasonText"); }
  std::string ReasonSprite() {
    return Canvas()->Find("LosePopup/Panel/Reason/ReasonIcon")->GetComponent<Image>()->sprite;
  }
};

TEST_F(WarningsTest, LoseScreenSaysWhatEndedTheLevel) {
  struct Case {
    const char* what;
    bool bomb;  // a bomb runs out first; else the level clock does
    const char* text;
    const char* sprite;
  };
  const Case cases[] = {{"the clock", false, LoseScreen::textClock, "clock"},
                        {"a bomb", true, LoseScreen::textBomb, "bomb"},
                        // The bomb's loss is not remembered into the next try.
                        {"the clock after a bomb", false, LoseScreen::textClock, "clock"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartPlaying();
    if (c.bomb) {
      MakeBomb(0.5f);
      clock().SetCooldownTime(30, 120, [this] { grid().EndTimeCallback(); });
    } else {
      clock().SetCooldownTime(0.5f, 120, [this] { grid().EndTimeCallback(); });
    }
    Tick(1.0f);
    ASSERT_TRUE(Open(ui().losePopup));
    const auto* lose = LastOpened();
    ASSERT_TRUE(lose && lose->param);
    const std::string* key = lose->param->Get<std::string>(LoseScreen::keyLoseReason);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(*key, c.bomb ? LoseScreen::reasonBomb : LoseScreen::reasonClock);
    EXPECT_EQ(Reason(), c.text);
    EXPECT_EQ(ReasonSprite(), c.sprite);
    Tap("LosePopup/Panel/ReplayButton");
    Tick(0.2f);
  }
}

TEST_F(WarningsTest, ClocksWarnInTheirLastSecondsAndPulseOnlyWhileRunning) {
  StartPlaying();
  Node* bomb = MakeBomb(40);
  LowTimeWarning* levelWarn = clock().sceneObject()->GetComponent<LowTimeWarning>();
  LowTimeWarning* bombWarn = bomb->bomItem->bomTimer->sceneObject()->GetComponent<LowTimeWarning>();
  ASSERT_NE(levelWarn, nullptr);
  ASSERT_NE(bombWarn, nullptr);
  struct Case {
    float seconds;
    bool running;
    bool low;
  };
  const Case cases[] = {{40, true, false}, {11.5f, true, false}, {9.6f, true, true},
                        {2.3f, true, true}, {2.3f, false, true}, {30, false, false}};
  for (LowTimeWarning* w : {levelWarn, bombWarn}) {
    CooldownTimer* timer = w->timer;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(w == levelWarn ? "level clock " : "bomb ") + std::to_string(c.seconds) +
                   (c.running ? " running" : " stopped"));
      timer->SetCooldownTime(c.seconds, 60, nullptr);
      timer->cooldown = c.running;
      // Sample the pulse over a second of play.
      float smallest = 1e9f, largest = 0;
      for (int f = 0; f < 60; ++f) {
        Tick(1.0f / 60);
        if (c.running) timer->currentTime = std::max(timer->currentTime, c.seconds - 0.99f);
        const float s = w->pulseTarget->localScale.x;
        smallest = std::min(smallest, s);
        largest = std::max(largest, s);
      }
      EXPECT_EQ(w->face->sprite, c.low ? w->lowSprite : w->normalSprite);
      if (c.low && c.running)
        EXPECT_GT(largest - smallest, 0.1f * smallest) << "pulses";
      else
        EXPECT_FLOAT_EQ(largest, smallest) << "still";
    }
  }
}

// The screen turns short while the clock pulses (a phone turned, a window
// resized): the clock's icon, which the layout shrinks with the header,
// pulses about its new size and rests there, and back at full height at 1.
TEST_F(WarningsTest, TheClockPulseRestsAtTheScaleTheLayoutGivesIt) {
  StartPlaying();
  LowTimeWarning* w = clock().sceneObject()->GetComponent<LowTimeWarning>();
  ASSERT_NE(w, nullptr);
  Scene& scene = *game_->scene;
  LayoutCanvas(scene, 1920, 0, 0);  // as the game does once its scene is built
  const float rest = w->pulseTarget->localScale.x;
  clock().SetCooldownTime(5.5f, 60, nullptr);
  clock().cooldown = true;
  Tick(0.3f);
  for (const float height : {1440.0f, 1920.0f}) {
    SCOPED_TRACE(height);
    LayoutCanvas(scene, height, 0, 0);
    clock().SetCooldownTime(5.5f, 60, nullptr);
    clock().cooldown = true;
    float largest = 0;
    for (int f = 0; f < 30; ++f) {
      Tick(1.0f / 60);
      largest = std::max(largest, w->pulseTarget->localScale.x);
    }
    const float now = rest * ChromeScale(height);
    EXPECT_GT(largest, now * 1.05f) << "pulses";
    EXPECT_LT(largest, now * (1 + w->pulseScale) + 1e-4f) << "about the layout's size";
    // Time added: the icon settles at the size the layout gave it.
    clock().SetCooldownTime(30, 60, nullptr);
    Tick(0.1f);
    EXPECT_FLOAT_EQ(w->pulseTarget->localScale.x, now);
  }
  ForgetCanvasLayout();
}

// The rectangle of an object in its cell's units.
struct Rect {
  float x0, y0, x1, y1;
  float Area() const { return std::max(0.0f, x1 - x0) * std::max(0.0f, y1 - y0); }
};
Rect RectIn(const SceneObject* o, const SceneObject* cell) {
  Vector3 p{};
  float scale = 1;
  for (const SceneObject* a = o; a && a != cell; a = a->parent()) {
    p = Vector3(p.x * a->localScale.x + a->localPosition.x, p.y * a->localScale.y + a->localPosition.y, 0);
    scale *= a->localScale.x;
  }
  const float hw = o->size.x * scale / 2, hh = o->size.y * scale / 2;
  return {p.x - hw, p.y - hh, p.x + hw, p.y + hh};
}
Rect Overlap(const Rect& a, const Rect& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

TEST_F(WarningsTest, BombAndHammerMarksLeaveMostOfThePictureInSight) {
  const Node* cell = grid().nodeTemplate;
  const SceneObject* root = cell->sceneObject();
  const Rect picture = RectIn(cell->imgItem->sceneObject(), root);
  const SceneObject* bombBadge = root->Find("Content/Bomb/Clock/BadgeGroup");
  ASSERT_NE(bombBadge, nullptr);
  const SceneObject* marks[] = {cell->hammerObject, bombBadge};
  for (const SceneObject* mark : marks) {
    SCOPED_TRACE(mark->name);
    const Rect r = RectIn(mark, root);
    EXPECT_LE(Overlap(r, picture).Area(), 0.25f * picture.Area()) << "covers too much of the picture";
    // In a top corner: its centre in the outer quarter of the card, sideways and up.
    EXPECT_GT(std::fabs((r.x0 + r.x1) / 2), 0.25f * root->size.x / 2);
    EXPECT_GT((r.y0 + r.y1) / 2, 0.25f * root->size.y / 2);
  }
  // Each kind has its own corner.
  EXPECT_LE(Overlap(RectIn(marks[0], root), RectIn(marks[1], root)).Area(), 0.0f);
}
}  // namespace
