/*
 * Runs a countdown component in a small scene at 60 frames a second and reads back its state, its
 * label text and its image's fill. The fixture puts label, image and timer on one object and ticks
 * once, so that the timer is subscribed before a test begins; a test then sets a time, starts the
 * clock and lets frames pass. Pause and continue travel through the static EventManager rather
 * than through the timer itself. The last two tests ask the timer how long a loop may sleep before
 * the display has to change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "game/board/CooldownTimer.h"
#include "game/flow/EventManager.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject* o = scene.CreateObject("clock");
    label = o->AddComponent<Text>();
    fill = o->AddComponent<Image>();
    timer = o->AddComponent<CooldownTimer>();
    timer->lbTime = label;
    timer->img = fill;
    scene.Tick(kFrame);  // onStart subscribes to the pause events
  }
  // A frame is 1/60 s, so Frames(30) is half a second and Frames(60) a whole one.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kFrame);
  }
  Scene scene;
  Text* label = nullptr;
  Image* fill = nullptr;
  CooldownTimer* timer = nullptr;
};
}  // namespace

TEST_F(TimerTest, CountsDownShowsSecondsAndFillAndEndsOnce) {
  int ends = 0;
  // Setting the time draws it before the clock runs: 2 of 4 seconds give the text "2" and a fill
  // of 2 / 4 = 0.5.
  timer->SetCooldownTime(2, 4, [&] { ++ends; });
  EXPECT_EQ(label->text, "2");
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
  timer->StartCooldown();
  Frames(30);
  EXPECT_EQ(label->text, "1");
  // Together with the first 30 this makes 130 frames, about 2.17 s. The clock runs out on the way,
  // and the frames left over would expose a second call of the callback.
  Frames(100);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(timer->cooldown);
  // An exact comparison: the last frame overshoots the end, but the time must stop at 0 and not go
  // below it.
  EXPECT_EQ(timer->currentTime, 0);
  EXPECT_EQ(label->text, "0");
  // The flag turns the bar round, to 1 - 0 / 4 = 1 at the end. No frame runs after the change, so
  // UpdateUI is called directly.
  timer->FillFromZeroToOne = true;
  timer->UpdateUI();
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
}

TEST_F(TimerTest, ZeroSecondsEndsOnTheNextRunningFrame) {
  int ends = 0;
  timer->SetCooldownTime(0, 10, [&] { ++ends; });
  timer->StartCooldown();
  Frames(1);
  EXPECT_EQ(ends, 1);
  Frames(5);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(label->text, "0");
}

TEST_F(TimerTest, WholeSecondsCountAFractionAsOne) {
  struct Case {
    float left;
    int whole;
    const char* shown;
  };
  // Both getters cut 7.9 to 7 but raise a last fraction such as 0.4 to 1, so a clock about to end
  // still counts as having a second left. The label simply cuts, and shows "0" for 0.4.
  for (const Case& c : {Case{0.4f, 1, "0"}, Case{0.0f, 0, "0"}, Case{7.9f, 7, "7"}, Case{75.9f, 75, "75"}}) {
    timer->SetCooldownTime(c.left, 100, nullptr);
    EXPECT_EQ(timer->GetCurrentTimeInt(), c.whole) << c.left;
    EXPECT_EQ(timer->GetTimeLeft(), c.whole) << c.left;
    EXPECT_EQ(label->text, c.shown) << c.left;
  }
}

TEST_F(TimerTest, AddMoreTimeRestartsReplacesNegativeAndKeepsTotal) {
  timer->SetCooldownTime(0, 30, nullptr);
  timer->AddMoreTime(10, true);
  EXPECT_TRUE(timer->cooldown);
  EXPECT_EQ(timer->currentTime, 10);
  // The second argument sets the running state both ways: false stops a clock that was running.
  // The time still adds up, 10 + 10 = 20.
  timer->AddMoreTime(10, false);
  EXPECT_FALSE(timer->cooldown);
  EXPECT_EQ(timer->currentTime, 20);
  // A negative rest is dropped before adding, so -3 and 10 give 10, not 7.
  timer->SetCooldownTime(-3, 30, nullptr);
  timer->AddMoreTime(10, false);
  EXPECT_EQ(timer->currentTime, 10);
  EXPECT_EQ(timer->totalTime, 30);
}

TEST_F(TimerTest, PauseEventsHaltOnlyARunningTimer) {
  timer->SetCooldownTime(10, 10, nullptr);

  // Stopped by the owner before the pause: stays stopped.
  timer->PauseCooldown();
  EventManager::SendSimpleEvent(Events::PauseTimer);
  EventManager::SendSimpleEvent(Events::ContinueTimer);
  EXPECT_FALSE(timer->cooldown);

  // Halted by the event, then stopped by the owner: the event still restarts it.
  timer->StartCooldown();
  EventManager::SendSimpleEvent(Events::PauseTimer);
  // The owner's stop does not clear the mark left by the pause event, which is why the continue
  // event below restarts the clock.
  timer->PauseCooldown();
  EventManager::SendSimpleEvent(Events::ContinueTimer);
  EXPECT_TRUE(timer->cooldown);

  // Two pauses need only one continue.
  EventManager::SendSimpleEvent(Events::PauseTimer);
  EventManager::SendSimpleEvent(Events::PauseTimer);
  EventManager::SendSimpleEvent(Events::ContinueTimer);
  EXPECT_TRUE(timer->cooldown);
  // The mark is a flag and not a counter, so one continue clears it however many pauses came
  // before.
  EXPECT_FALSE(timer->pauseByEvent);

  const float before = timer->currentTime;
  EventManager::SendSimpleEvent(Events::PauseTimer);
  Frames(10);
  EXPECT_EQ(timer->currentTime, before) << "a halted timer does not count";
  EventManager::SendSimpleEvent(Events::ContinueTimer);
}

TEST_F(TimerTest, AnInactiveTimerDoesNotCountAndOneWithoutDisplayStillEnds) {
  int ends = 0;
  timer->lbTime = nullptr;
  timer->img = nullptr;
  // Half a second is set and 60 frames are run, so the clock would have ended if inactive objects
  // counted. Label and image are null, and drawing has to cope with that.
  timer->SetCooldownTime(0.5f, 1, [&] { ++ends; });
  timer->StartCooldown();
  timer->sceneObject()->SetActive(false);
  Frames(60);
  EXPECT_EQ(ends, 0);
  timer->sceneObject()->SetActive(true);
  Frames(60);
  EXPECT_EQ(ends, 1);
}

TEST(TimerEvents, TimerWithoutPauseFlagIgnoresEventsAndRemovalDisconnects) {
  Scene scene;
  SceneObject* o = scene.CreateObject("bomb");
  CooldownTimer* deaf = o->AddComponent<CooldownTimer>();
  // Set before the first Tick, because that is when onStart subscribes.
  deaf->isPauseWhenHavePauseEvent = false;
  SceneObject* o2 = scene.CreateObject("level");
  CooldownTimer* hearing = o2->AddComponent<CooldownTimer>();
  scene.Tick(kFrame);
  deaf->SetCooldownTime(5, 5, nullptr);
  deaf->StartCooldown();
  EventManager::SendSimpleEvent(Events::PauseTimer);
  EXPECT_TRUE(deaf->cooldown);
  EventManager::SendSimpleEvent(Events::ContinueTimer);

  // The handler map is static and may hold other subscribers, so the test compares sizes before
  // and after instead of expecting a fixed number. The lookup by 2 relies on Events::PauseTimer
  // having that value.
  const auto& map = HolderSimple::s_eventMap();
  const size_t before = map.count(static_cast<int>(Events::PauseTimer)) ? map.at(2).size() : 0;
  scene.DestroyImmediate(o2);
  const size_t after = map.count(static_cast<int>(Events::PauseTimer)) ? map.at(2).size() : 0;
  EXPECT_EQ(before - after, 1u);
  (void)hearing;
}

TEST_F(TimerTest, ARunningClockIsDueAtItsNextShownSecondOrFillStep) {
  timer->SetCooldownTime(10.25f, 100, nullptr);
  EXPECT_EQ(timer->SecondsToNextFrame(1), std::numeric_limits<double>::infinity()) << "not running";
  timer->StartCooldown();
  fill->sceneObject()->size = {10, 10};  // 10 px over 100 s: the number alone decides
  // The label cuts 10.25 to "10" and changes once the time falls below 10, hence a wait of 0.25 s
  // and a little more, which the tolerance covers.
  EXPECT_NEAR(timer->SecondsToNextFrame(1), 0.25, 0.01);
  fill->sceneObject()->size = {1000, 10};  // 2000 px: 20 px a second, in 7 steps on a grid of 1/7 s
  // The next grid point below 10.25 is 71/7 = 10.143, since 10.25 * 7 = 71.75. The wait is about
  // 0.107 s, and each step moves the bar 20 / 7 = 2.9 px.
  EXPECT_NEAR(timer->SecondsToNextFrame(2), 10.25 - 71.0 / 7, 0.01);
  timer->PauseCooldown();
  EXPECT_EQ(timer->SecondsToNextFrame(2), std::numeric_limits<double>::infinity());
}

// The idle loop sleeping from one due moment to the next: a slow bar moves
// with the number (one wake-up a second), a fast one in steps of at most a
// few pixels, and the number always drops on a wake-up, just past its second.
TEST_F(TimerTest, TheIdleLoopWakesWithTheNumberAndMovesTheBarInSmallSteps) {
  struct Case {
    const char* what;
    float barUnits, pixelsPerUnit, total;
    // Agrees with the bar's speed divided by 3 px and rounded up, with one wake-up as the minimum
    // for the number. At phone size 800 px over 135 s are 5.9 px a second, so 2; at twice that
    // size 1600 px over 35 s are 45.7, so 16.
    double maxWakesASecond;
  };
  const Case cases[] = {
      {"level 30, the desktop's default window", 800, 518.0f / 1080, 135, 1.0},
      {"level 30 at phone size", 800, 1, 135, 2.0},
      {"level 1 at twice phone size", 800, 2, 35, 16.0},
      {"a bomb's small fill", 78, 518.0f / 1080, 65, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill->sceneObject()->size = {c.barUnits, 10};
    timer->SetCooldownTime(c.total, c.total, nullptr);
    timer->StartCooldown();
    // onFrame is called directly, not through the scene, so that the loop below can pass a whole
    // sleep as one frame.
    timer->onFrame(kFrame);  // the level's first frame, drawn as it starts
    const double pixels = c.barUnits * c.pixelsPerUnit;
    double elapsed = kFrame, largestStep = 0;
    int wakes = 0;
    std::string shown = label->text;
    // 20 s is shorter than the shortest total, 35 s, so no clock ends inside the loop.
    while (elapsed < 20) {
      const double wait = timer->SecondsToNextFrame(c.pixelsPerUnit);
      // A wait of 0 would leave elapsed unchanged and the loop would never finish.
      ASSERT_GT(wait, 0);
      const float before = fill->fillAmount();
      timer->onFrame(static_cast<float>(wait));
      elapsed += wait;
      ++wakes;
      largestStep = std::max(largestStep, std::fabs(before - fill->fillAmount()) * pixels);
      if (label->text != shown) {
        shown = label->text;
        EXPECT_EQ(shown, std::to_string(static_cast<int>(timer->currentTime)));
        // A number that drops on time leaves a fraction just under 1: the text turns to "133" at
        // about 133.99. A late wake-up would find a smaller fraction.
        EXPECT_GT(timer->currentTime - std::floor(timer->currentTime), 0.99f) << "the number dropped late, at "
                                                                               << timer->currentTime;
      }
    }
    EXPECT_LE(wakes / elapsed, c.maxWakesASecond + 0.01);
    EXPECT_LE(largestStep, 3.05) << "the bar jumps";
    EXPECT_NEAR(timer->currentTime, c.total - elapsed, 1e-3) << "the clock ran slow or fast";
  }
}
