#include "game/ui/StoreNotice.h"

#include "content/GameSceneFixture.h"
#include "game/ui/ScreenBase.h"

namespace {
class StoreNoticeTest : public GameSceneTest {
 protected:
  void Report(StoreProblem problem) { dynamic_cast<MemoryPrefs&>(Prefs::Store()).problem = problem; }
  bool Shown(const ScreenBase* s) const { return s && s->sceneObject()->activeInHierarchy(); }
  ConfirmPopup& popup() { return *ui().confirmPopup; }
  // When the notice itself wants the next frame.
  double NoticeDue() { return game_->scene->FindFirstActive<StoreNotice>()->SecondsToNextFrame(1); }
};

// Every problem is told on screen with its own words, once: after OK the
// same problem does not come back, while the store goes on reporting it.
TEST_F(StoreNoticeTest, EachProblemIsToldOnceOnScreen) {
  for (StoreProblem p : {StoreProblem::NoStore, StoreProblem::InUse, StoreProblem::ReadOnly, StoreProblem::NewerFormat,
                         StoreProblem::Damaged, StoreProblem::DiskFull, StoreProblem::WriteFailed}) {
    SCOPED_TRACE(static_cast<int>(p));
    Report(StoreProblem::None);
    Build();
    Tick(3.0f);
    EXPECT_FALSE(Shown(&popup())) << "nothing to tell";
    EXPECT_GT(NoticeDue(), 60.0) << "nothing to tell, yet it keeps the game awake";
    Report(p);
    EXPECT_EQ(NoticeDue(), 0.0) << "a problem to tell waits for the next input";
    Tick(0.1f);
    ASSERT_TRUE(Shown(&popup()));
    const StoreNotice::Message m = StoreNotice::For(p);
    EXPECT_FALSE(m.text.empty());
    EXPECT_EQ(popup().textTitle->text, m.title);
    EXPECT_EQ(popup().textConfirm->text, m.text);
    EXPECT_FALSE(popup().cancelButton->activeSelf()) << "a message, with OK alone";
    popup().OnClickOK();
    Tick(1.0f);
    EXPECT_FALSE(Shown(&popup())) << "told once";
    EXPECT_GT(NoticeDue(), 60.0) << "a problem told keeps the game awake";
  }
}

// Found during a level: the level pauses first (its clock stops), and the
// message stands over the pause screen; a message already open is not
// replaced but followed.
TEST_F(StoreNoticeTest, AProblemFoundInPlayPausesTheLevelFirst) {
  game().InitLevel(1, false);
  Tick(0.5f);
  PlayOneMatch();
  ASSERT_TRUE(game().IsInGamePlay);
  ASSERT_TRUE(clock().cooldown);
  ui().ShowConfirmPopup("ERROR", "NOT ENOUGH COIN", nullptr, nullptr, false);
  Report(StoreProblem::DiskFull);
  Tick(0.5f);
  EXPECT_EQ(popup().textConfirm->text, "NOT ENOUGH COIN") << "the open message is left to be read";
  popup().OnClickOK();
  Tick(0.1f);
  ASSERT_TRUE(Shown(&popup()));
  EXPECT_EQ(popup().textConfirm->text, StoreNotice::For(StoreProblem::DiskFull).text);
  EXPECT_TRUE(Shown(ui().pausePopup));
  EXPECT_GT(popup().sceneObject()->GetSiblingIndex(), ui().pausePopup->sceneObject()->GetSiblingIndex());
  const float left = clock().currentTime;
  Tick(3.0f);
  EXPECT_FLOAT_EQ(clock().currentTime, left) << "the clock does not run under the message";
}
}  // namespace
