// The lucky wheel: where it stops, what it pays, the free and video spins and
// the stored spin count.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Log.h"

#include "engine/AnimationCurve.h"
#include "game/economy/EconomySceneFixture.h"
#include "game/economy/Spin.h"
#include "game/ads/AdsManager.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/UiManager.h"

namespace {
class SpinTest : public EconomySceneTest {
 protected:
  // A wheel of `slots` slots (slot i pays i + 1 coins) with its screen controls.
  SpinUI* AddWheel(int slots, int freeTime) {
    Scene& s = *game_->scene;
    SceneObject* screenObj = s.CreateObject("SpinScreen");
    SpinScreen* screen = screenObj->AddComponent<SpinScreen>();
    SceneObject* wheelObj = s.CreateObject("Wheel", screenObj);
    Spin* wheel = wheelObj->AddComponent<Spin>();
    wheel->spinSpeed = 2;
    wheel->animationCurve = AnimationCurve({{0, 0, 3, 3}, {1, 1, 0, 0}});
    wheel->chunksParent = s.CreateObject("Slots", wheelObj);
    for (int i = 0; i < slots; ++i) {
      SceneObject* o = s.CreateObject("Slot", wheel->chunksParent);
      SpinItem* slot = o->AddComponent<SpinItem>();
      slot->itemReward = SpinItemReward{ITEM_TYPE::COIN, "coin", std::to_string(i + 1), i + 1};
      slot->imgItem = s.CreateObject("Img", o)->AddComponent<Image>();
      slot->textValue = s.CreateObject("Text", o)->AddComponent<Text>();
    }
    SpinUI* ui = screenObj->AddComponent<SpinUI>();
    ui->spinScreen = screen;
    ui->spin = wheel;
    ui->freeTime = freeTime;
    SceneObject* result = s.CreateObject("Result", screenObj);
    ui->itemResult = result->AddComponent<SpinResultItem>();
    ui->itemResult->imgItem = s.CreateObject("Img", result)->AddComponent<Image>();
    ui->itemResult->textValue = s.CreateObject("Text", result)->AddComponent<Text>();
    ui->animGetReward = result->AddComponent<RewardPopAnimation>();
    result->SetActive(false);
    ui->buttonFreeSpin = s.CreateObject("Free", screenObj);
    ui->buttonVideoSpin = s.CreateObject("Video", screenObj);
    s.Tick(1.0f / 60);
    return ui;
  }
  // The two draws of the next spin (length factor, then stop) for a wanted
  // stop b: the seed that gives it.
  void SeedForStop(int b, int randomTime) {
    for (uint64_t seed = 1; seed < 10000; ++seed) {
      Random::InitState(seed);
      const int t = Random::Range(1, 3);
      const int stop = Random::Range(0, 8);
      if (t == randomTime && stop == b) {
        Random::InitState(seed);
        return;
      }
    }
    FAIL() << "no seed";
  }
};
}  // namespace

TEST_F(SpinTest, LayoutSpreadsSlotsByWholeDegrees) {
  SpinUI* ui = AddWheel(8, 1);
  EXPECT_FLOAT_EQ(ui->spin->anglePerItem, 45);
  EXPECT_FLOAT_EQ(ui->spin->listSpin[3]->angleItem, -135);
  EXPECT_FLOAT_EQ(ui->spin->listSpin[3]->sceneObject()->localRotation, -135);
  EXPECT_EQ(ui->spin->listSpin[3]->textValue->text, "4");
  EXPECT_EQ(AddWheel(7, 1)->spin->anglePerItem, 51) << "an integer division";
}

TEST_F(SpinTest, WheelStopsOnSlotBAndPaysIt) {
  SpinUI* ui = AddWheel(8, 5);
  SetCount(ITEM_TYPE::COIN, 0);
  SeedForStop(3, 1);
  ui->OnSpin();
  EXPECT_TRUE(ui->spin->Spinning());
  Tick(2.5f);
  // Mid-spin: turned part of the way, and further along than linear (eases out).
  const float mid = ui->spin->sceneObject()->localRotation;
  const float total = 1 * 2 * 360 + 45 * 3;
  EXPECT_GT(mid, total * 0.5f);
  EXPECT_LT(mid, total);
  ui->OnClose();
  EXPECT_TRUE(ui->spinScreen->sceneObject()->activeSelf()) << "close does nothing while it turns";
  // The back key, with the wheel as the only screen open.
  UiManager& screens = *UiManager::Instance();
  for (ScreenBase* other : {screens.homeScreen, screens.selectLevelScreen, screens.shopScreen})
    if (other) other->Close();
  screens.spinScreen = ui->spinScreen;
  EXPECT_TRUE(screens.OnBackKey());
  EXPECT_TRUE(ui->spinScreen->sceneObject()->activeSelf()) << "nor does the back key";
  Tick(2.6f);
  EXPECT_FALSE(ui->spin->Spinning());
  EXPECT_FLOAT_EQ(ui->spin->sceneObject()->localRotation, total);
  EXPECT_FLOAT_EQ(ui->spin->ReportedRotation(), 135);
  EXPECT_EQ(Count(ITEM_TYPE::COIN), 4) << "slot 3 pays 4";
  EXPECT_TRUE(ui->itemResult->sceneObject()->activeSelf());
  EXPECT_EQ(ui->itemResult->textValue->text, "4");

  // A second spin starts from where the first stopped and ends on its own b.
  SeedForStop(6, 2);
  ui->OnSpin();
  Tick(10.1f);
  EXPECT_FLOAT_EQ(ui->spin->ReportedRotation(), 270);
  EXPECT_EQ(Count(ITEM_TYPE::COIN), 4 + 7);
  ui->OnClose();
  EXPECT_FALSE(ui->spinScreen->sceneObject()->activeSelf());
}

TEST_F(SpinTest, SecondPressDuringASpinChangesNothing) {
  SpinUI* ui = AddWheel(8, 5);
  ui->OnSpin();
  Tick(1);
  const float angle = ui->spin->sceneObject()->localRotation;
  ui->OnSpin();
  EXPECT_EQ(Prefs::GetInt("SpinCount", 0), 1);
  EXPECT_EQ(ui->spinCount, 1);
  Tick(1.0f / 60);
  EXPECT_GT(ui->spin->sceneObject()->localRotation, angle) << "the first spin goes on";
}

TEST_F(SpinTest, FreeSpinsThenVideoSpinsAndTheCountSurvivesARestart) {
  SpinUI* ui = AddWheel(8, 1);
  EXPECT_TRUE(ui->buttonFreeSpin->activeSelf());
  EXPECT_FALSE(ui->buttonVideoSpin->activeSelf());
  ui->OnSpin();
  EXPECT_EQ(Prefs::GetInt("SpinCount", 0), 1);
  EXPECT_FALSE(ui->buttonFreeSpin->activeSelf());
  EXPECT_TRUE(ui->buttonVideoSpin->activeSelf());
  Tick(10.1f);

  Rebuild();
  ui = AddWheel(8, 1);
  EXPECT_EQ(ui->spinCount, 1);
  EXPECT_FALSE(ui->buttonFreeSpin->activeSelf());
  EXPECT_TRUE(ui->buttonVideoSpin->activeSelf());

  // A failed video grants no spin and does not count; a watched one does.
  ui->OnVideoSpin();
  EXPECT_EQ(VideoText(), "Watch video to spin");
  FinishVideo(false);
  EXPECT_FALSE(ui->spin->Spinning());
  EXPECT_EQ(Prefs::GetInt("SpinCount", 0), 1);
  FinishVideo(true);
  EXPECT_TRUE(ui->spin->Spinning());
  EXPECT_EQ(Prefs::GetInt("SpinCount", 0), 2);
}

TEST_F(SpinTest, ADamagedSpinCountIsBoundedNotTakenAsFreeSpins) {
  for (int stored : {-1000, std::numeric_limits<int>::max()}) {
    Prefs::SetInt("SpinCount", stored);
    LogCapture log;
    SpinUI* ui = AddWheel(8, 3);
    EXPECT_EQ(ui->spinCount, stored < 0 ? 0 : stored);
    EXPECT_EQ(log.Count(LogLevel::Warning), stored < 0 ? 1u : 0u);
    ui->OnFinishedVideo(true);  // a watched video: the spin runs, the count never wraps
    EXPECT_EQ(Prefs::GetInt("SpinCount", 0), stored < 0 ? 1 : stored);
    Tick(10.1f);
  }
}

TEST_F(SpinTest, StopsBetweenSlotsGrantNothing) {
  // Seven slots of 51 degrees: a stop of 7 x 51 = 357 lies on no slot.
  SpinUI* ui = AddWheel(7, 5);
  SetCount(ITEM_TYPE::COIN, 0);
  SeedForStop(7, 1);
  ui->OnSpin();
  Tick(5.1f);
  EXPECT_FALSE(ui->spin->Spinning());
  EXPECT_EQ(Count(ITEM_TYPE::COIN), 0);
  EXPECT_FALSE(ui->itemResult->sceneObject()->activeSelf());
}

TEST_F(SpinTest, PlayButtonStartsTheCurrentLevelAndCloses) {
  SpinUI* ui = AddWheel(8, 1);
  ui->spinScreen->OnPlayClick();
  EXPECT_TRUE(game().IsInGamePlay);
  EXPECT_EQ(game().PlayingLevel, levels().GetCurrentLevel());
  EXPECT_FALSE(ui->spinScreen->sceneObject()->activeSelf());
}

// The authored screen: opened from the screen manager, a free spin pays, and
// the result is gone again when the screen is opened the next time.
TEST_F(SpinTest, AuthoredScreenPaysAndStartsTheNextVisitWithoutTheOldResult) {
  UiManager& ui = *game_->ui;
  ui.OpenScreen(ui.spinScreen, std::nullopt, true);
  Tick(0.1f);
  SpinUI* spinUi = ui.spinScreen->sceneObject()->GetComponent<SpinUI>();
  ASSERT_NE(spinUi, nullptr);
  EXPECT_EQ(spinUi->spin->listSpin.size(), 8u);
  EXPECT_TRUE(spinUi->buttonFreeSpin->activeSelf());
  Text* freeLeft = spinUi->buttonFreeSpin->Find("Badge/Count")->GetComponent<Text>();
  EXPECT_EQ(freeLeft->text, "3") << "three free spins on a fresh install";
  int total = 0;
  for (const auto& item : inventory().listItem) total += item->value;
  spinUi->buttonFreeSpin->GetComponent<Button>()->Click();
  Tick(10.2f);
  int after = 0;
  for (const auto& item : inventory().listItem) after += item->value;
  EXPECT_GT(after, total) << "the slot's reward arrived";
  EXPECT_EQ(freeLeft->text, "2");
  EXPECT_TRUE(spinUi->itemResult->sceneObject()->activeSelf());
  // The won picture (a white help icon for most slots) lies on a round face,
  // drawn under it, not straight on the cream panel.
  SceneObject* picture = spinUi->itemResult->imgItem->sceneObject();
  SceneObject* disc = spinUi->itemResult->sceneObject()->Find("Disc");
  ASSERT_NE(disc, nullptr);
  EXPECT_EQ(disc->GetComponent<Image>()->sprite, "btn_round");
  EXPECT_LT(disc->GetSiblingIndex(), picture->GetSiblingIndex());
  EXPECT_EQ(disc->localPosition, picture->localPosition);
  EXPECT_GT(disc->size.x, picture->size.x);
  spinUi->OnClose();
  EXPECT_FALSE(ui.spinScreen->sceneObject()->activeSelf());
  ui.OpenScreen(ui.spinScreen, std::nullopt, true);
  EXPECT_FALSE(spinUi->itemResult->sceneObject()->activeSelf());
}

// Opened from home, the wheel's Play leaves for the level: neither the wheel
// nor home (nor home's banner) stays over the board.
TEST_F(SpinTest, PlayFromTheWheelOverHomeLandsOnTheBoard) {
  UiManager& ui = *game_->ui;
  ui.OpenScreen(ui.homeScreen, std::nullopt, true);
  Tick(0.1f);
  static_cast<HomeScreen*>(ui.homeScreen)->OnClickSpin();
  Tick(0.1f);
  ASSERT_TRUE(ui.spinScreen->sceneObject()->activeSelf());
  ASSERT_TRUE(ui.homeScreen->sceneObject()->activeSelf());
  EXPECT_TRUE(game_->ads->isCallShowBanner);
  ui.spinScreen->sceneObject()->Find("PlayButton")->GetComponent<Button>()->Click();
  Tick(0.1f);
  EXPECT_TRUE(game().IsInGamePlay);
  EXPECT_FALSE(ui.spinScreen->sceneObject()->activeSelf());
  EXPECT_FALSE(ui.homeScreen->sceneObject()->activeSelf()) << "home left over the level";
  EXPECT_FALSE(game_->ads->isCallShowBanner) << "home's banner left over the level";
}
