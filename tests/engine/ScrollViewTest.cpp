// A list flung with the finger: it glides on with the drag's last speed,
// slows down the same way at any frame rate, stops at its ends, at a new
// touch and at a scroll from elsewhere, and once at rest the scene sleeps.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"

namespace {
struct ScrollViewTest : ::testing::Test {
  Scene scene;
  ScrollView* list = nullptr;
  double now = 10;  // the pointer's clock

  ScrollViewTest() {
    SceneObject* view = scene.CreateObject("List");
    view->size = {800, 1000};
    SceneObject* content = scene.CreateObject("Content", view);
    content->size = {800, 6000};
    list = view->AddComponent<ScrollView>();
    list->content = content;
    list->contentHeight = 6000;  // MaxOffset 5000
    scene.Tick(0);
  }
  // A drag of `speed` units a second for `seconds`, pointer events at
  // 120 Hz, then `hold` seconds standing still, then the release.
  void Drag(float speed, double seconds, double hold = 0) {
    list->BeginDrag(now);
    const double step = 1.0 / 120;
    for (double t = step; t <= seconds + 1e-9; t += step) {
      now += step;
      list->DragBy(speed * static_cast<float>(step), now);
    }
    now += hold;
    list->EndDrag(now);
  }
  // Frames at `fps` until the glide ends (at most ten seconds); how many.
  int Glide(double fps) {
    int frames = 0;
    while (list->Gliding() && frames < fps * 10) {
      scene.Tick(static_cast<float>(1 / fps));
      ++frames;
    }
    return frames;
  }
  bool SceneDue() { return scene.SecondsToNextTick(1) <= 0; }
  bool SceneAsleep() { return std::isinf(scene.SecondsToNextTick(1)); }
};

// How far a glide at v0 goes: v0 / k with k from the decay per 1/60 s.
float GlideDistance(float v0) { return v0 / (-60.0f * std::log(ScrollView::kDecayPerFrame)); }
}  // namespace

TEST_F(ScrollViewTest, AFlingGlidesTheSameDistanceAtAnyFrameRateAndComesToRest) {
  float distances[3] = {};
  const double rates[] = {30, 60, 120};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(rates[i]);
    list->ScrollTo(1000);
    ASSERT_TRUE(SceneAsleep()) << "at rest before the drag";
    Drag(3000, 0.2);  // 600 units by the finger
    ASSERT_NEAR(list->offset(), 1600, 1);
    EXPECT_NEAR(list->velocity(), 3000, 30) << "the drag's own speed";
    ASSERT_TRUE(list->Gliding());
    EXPECT_TRUE(SceneDue()) << "a gliding list is due every frame";
    const float released = list->offset();
    scene.Tick(static_cast<float>(1 / rates[i]));
    EXPECT_GT(list->offset(), released) << "it carries on the way the finger went";
    EXPECT_TRUE(SceneDue());
    const int frames = Glide(rates[i]);
    EXPECT_FALSE(list->Gliding()) << "comes to rest";
    EXPECT_GT(frames, rates[i] * 0.5) << "a glide, not a jump";
    EXPECT_TRUE(SceneAsleep()) << "at rest the list asks for no frames";
    distances[i] = list->offset() - released;
    EXPECT_GT(distances[i], 600) << "further than the drag itself";
    EXPECT_NEAR(distances[i], GlideDistance(3000), 8);
    const float rest = list->offset();
    scene.Tick(0.016f);
    EXPECT_EQ(list->offset(), rest);
  }
  EXPECT_NEAR(distances[0], distances[1], 3);
  EXPECT_NEAR(distances[2], distances[1], 3);
}

TEST_F(ScrollViewTest, AGlideStopsAtEitherEndWithTheOffsetClamped) {
  const struct {
    const char* what;
    float from, speed, end;
  } cases[] = {
      {"up into the top", 400, -4000, 0},
      {"down into the bottom", 4600, 4000, 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    list->ScrollTo(c.from);
    Drag(c.speed, 0.05);
    ASSERT_TRUE(list->Gliding());
    const int frames = Glide(60);
    EXPECT_LT(frames, 60) << "stops where it hits the end, well before the glide would die out";
    EXPECT_FALSE(list->Gliding());
    EXPECT_EQ(list->offset(), c.end);
    EXPECT_TRUE(SceneAsleep());
    scene.Tick(0.016f);
    EXPECT_EQ(list->offset(), c.end);
  }
}

TEST_F(ScrollViewTest, ASlowOrStilledReleaseDoesNotGlide) {
  const struct {
    const char* what;
    float speed;
    double seconds, hold;
  } cases[] = {
      {"a slow drag", ScrollView::kMinGlideSpeed * 0.6f, 0.5, 0},
      {"a fast drag held still before the release", 3000, 0.2, 0.15},
      {"a drag that did not move", 0, 0.2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    list->ScrollTo(2000);
    Drag(c.speed, c.seconds, c.hold);
    EXPECT_FALSE(list->Gliding());
    const float released = list->offset();
    scene.Tick(0.016f);
    EXPECT_EQ(list->offset(), released);
    EXPECT_TRUE(SceneAsleep());
  }
}

TEST_F(ScrollViewTest, ATouchOrAScrollFromElsewhereStopsTheGlideAtOnce) {
  enum class Stop { Touch, ScrollBy, ScrollTo };
  for (Stop stop : {Stop::Touch, Stop::ScrollBy, Stop::ScrollTo}) {
    SCOPED_TRACE(static_cast<int>(stop));
    list->ScrollTo(1000);
    EXPECT_FALSE(list->BeginDrag(now)) << "a touch on a resting list stops nothing";
    list->EndDrag(now);
    Drag(5000, 0.1);
    for (int i = 0; i < 10; ++i) scene.Tick(1 / 60.0f);
    ASSERT_TRUE(list->Gliding());
    switch (stop) {
      case Stop::Touch:
        EXPECT_TRUE(list->BeginDrag(now)) << "the touch knows it stopped a glide";
        break;
      case Stop::ScrollBy:
        list->ScrollBy(10);
        break;
      case Stop::ScrollTo:
        list->ScrollTo(list->offset());
        break;
    }
    EXPECT_FALSE(list->Gliding());
    const float stopped = list->offset();
    for (int i = 0; i < 10; ++i) scene.Tick(1 / 60.0f);
    EXPECT_EQ(list->offset(), stopped);
    EXPECT_TRUE(SceneAsleep());
    if (stop == Stop::Touch) list->EndDrag(now);  // let go without moving: still no glide
    EXPECT_FALSE(list->Gliding());
  }
}

// The pointer's clock is outside input: steps back and absurd speeds are
// bounded.
TEST_F(ScrollViewTest, AClockThatStepsBackOrAnAbsurdSpeedGivesABoundedGlide) {
  list->ScrollTo(100);
  list->BeginDrag(now);
  list->DragBy(400, now + 0.005);
  list->EndDrag(now - 100);
  EXPECT_FALSE(list->Gliding()) << "a release before the drag began";
  list->BeginDrag(now);
  list->DragBy(4000, now + 0.005);  // 800000 units a second
  list->EndDrag(now + 0.005);
  EXPECT_LE(std::fabs(list->velocity()), ScrollView::kMaxGlideSpeed);
  Glide(60);
  EXPECT_FALSE(list->Gliding());
  EXPECT_GE(list->offset(), 0);
  EXPECT_LE(list->offset(), list->MaxOffset());
}

TEST_F(ScrollViewTest, AListHiddenWhileItGlidesShowsAgainAtRest) {
  list->ScrollTo(1000);
  Drag(4000, 0.1);
  scene.Tick(1 / 60.0f);
  ASSERT_TRUE(list->Gliding());
  list->sceneObject()->SetActive(false);
  scene.Tick(1 / 60.0f);
  const float hidden = list->offset();
  list->sceneObject()->SetActive(true);
  for (int i = 0; i < 10; ++i) scene.Tick(1 / 60.0f);
  EXPECT_FALSE(list->Gliding());
  EXPECT_EQ(list->offset(), hidden);
  EXPECT_TRUE(SceneAsleep());
}
