// Home, level selection, the result screens, pause and settings, as a player
// meets them.
#include <cstdlib>

#include "ScreensFixture.h"
#include "engine/Platform.h"
#include "game/economy/FairyManager.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/WinScreen.h"

namespace {
// Plays through the flow between home, level selection, the result screens, pause and settings,
// checking after each step which screens are open and what the managers have stored. WinResult
// fills the parameters a finished level would hand to the win popup, so that popup is tested
// without playing a board. Item and its relatives read the selection by level number, and
// FinishLevel writes progress, which the list picks up when it is opened. Some tests call a
// handler such as OnClickVideo directly, to reach it even when its button is off.
class ScreensFlowTest : public ScreensTest {
 protected:
  SelectLevelScreen& selection() { return *game_->screens.selectLevel; }
  WinScreen& win() { return *game_->screens.win; }
  // Levels count from 1 and the list from 0, so level 1 is index 0; at() throws for a level
  // outside the catalogue.
  LevelItem* Item(int level) { return selection().listLevelItem.at(static_cast<size_t>(level - 1)); }
  bool Locked(int level) { return Item(level)->lockObj->activeSelf(); }
  int LitStars(StarObj* stars) {
    int n = 0;
    // A star counts as lit by its sprite, not by being visible or by its scale.
    for (Image* i : stars->imgStar) n += i->sprite == stars->imgOn;
    return n;
  }
  void OpenSelection() {
    Tap("HomeScreen/LevelsButton");
    Tick(0.1f);  // its first frame builds the buttons
  }
  // Score 40, best 55 and three stars are fixed here; a test that needs others adds the same keys
  // again.
  ScreenParams WinResult(int level, int coin, int bonus, int time,
                         std::vector<std::shared_ptr<FairyItemData>> fairies = {}) {
    ScreenParams p;
    p.Add(WinScreen::keyLevel, level);
    p.Add(WinScreen::keyScore, 40);
    p.Add(WinScreen::keyBestScore, 55);
    p.Add(WinScreen::keyStar, 3);
    p.Add(WinScreen::keyCoin, coin);
    p.Add(WinScreen::keyCoinBonus, bonus);
    p.Add(WinScreen::keyCoinBonusTime, time);
    // The list was taken by value and is not used afterwards, so it can be moved into the
    // parameters.
    p.Add(WinScreen::keyFairyUnlock, std::move(fairies));
    return p;
  }
  void FinishLevel(int level, int stars) {
    FinishLevelData record;
    record.star = stars;
    record.bestScore = 10 * stars;
    levels().SaveLevelFinishedData(level, record);
  }
};
}  // namespace

TEST_F(ScreensFlowTest, HomePlayStartsTheCurrentLevelAndHidesTheBanner) {
  levels().SaveCurrentLevel(2);
  Tap("HomeScreen/PlayButton");
  EXPECT_FALSE(Open(ui().homeScreen));
  EXPECT_TRUE(game().IsInGamePlay);
  EXPECT_EQ(game().PlayingLevel, 2);
  // Start-up on home has already asked for the banner, so false here means that leaving home
  // withdrew the request.
  EXPECT_FALSE(game_->ads->isCallShowBanner);
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(ScreensFlowTest, HomeOpensSettingsShopAndSpinOverItself) {
  Tap("HomeScreen/SettingsButton");
  EXPECT_TRUE(Open(ui().settingPopup));
  EXPECT_TRUE(Open(ui().homeScreen));
  Tap("SettingPopup/Panel/CloseButton");
  EXPECT_FALSE(Open(ui().settingPopup)) << "Quit closes only the settings";
  EXPECT_TRUE(Open(ui().homeScreen));
  EXPECT_FALSE(game().IsInGamePlay);
  Tap("HomeScreen/ShopButton");
  EXPECT_TRUE(Open(ui().shopScreen));
  Tap("HomeScreen/SpinButton");
  EXPECT_TRUE(Open(ui().spinScreen));
  EXPECT_TRUE(Open(ui().homeScreen));
}

TEST_F(ScreensFlowTest, SelectionLocksStarsAndStarts) {
  Rebuild(Levels(8));
  // Progress is saved after Rebuild and before the list opens: the first so that it reaches the
  // new scene, the second so that the buttons are built from it.
  levels().SaveCurrentLevel(5);
  FinishLevel(2, 2);
  OpenSelection();
  ASSERT_EQ(selection().listLevelItem.size(), 8u);
  EXPECT_FALSE(Open(ui().homeScreen));
  EXPECT_FALSE(game_->ads->isCallShowBanner);
  // The current level itself is open: with 5 as current, levels 1-5 are unlocked and 6-8 locked.
  for (int lv = 1; lv <= 8; ++lv) EXPECT_EQ(Locked(lv), lv > 5) << lv;
  EXPECT_EQ(Item(7)->textLevel->text, "7");
  EXPECT_EQ(LitStars(Item(2)->star), 2);
  // Level 1 lies behind the current level but has no record, so it is open with no star lit.
  EXPECT_EQ(LitStars(Item(1)->star), 0);
  EXPECT_FALSE(Item(6)->star->sceneObject()->activeSelf()) << "no stars under a lock";
  // Two stars from level 2, out of 3 * 8 = 24.
  EXPECT_EQ(TextAt("SelectLevelScreen/StarTotal"), "2/24");

  // A locked level: a click (and the message saying what opens it), no level.
  const int clicks = Clicks();
  Item(6)->OnClick();
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_TRUE(Open(&selection()));
  EXPECT_FALSE(game().IsInGamePlay);

  // Better stars show at the next opening, on the same buttons.
  FinishLevel(2, 3);
  // Keeps the object's address to show later that the second opening used the same button.
  SceneObject* first = Item(1)->sceneObject();
  Tap("SelectLevelScreen/BackButton");
  EXPECT_TRUE(Open(ui().homeScreen));
  EXPECT_TRUE(game_->ads->isCallShowBanner) << "home again shows the banner";
  OpenSelection();
  EXPECT_EQ(selection().listLevelItem.size(), 8u);
  EXPECT_EQ(Item(1)->sceneObject(), first);
  EXPECT_EQ(LitStars(Item(2)->star), 3);
  EXPECT_EQ(TextAt("SelectLevelScreen/StarTotal"), "3/24");
  EXPECT_EQ(selection().listChapter.size(), 1u);
  // Eight buttons and one header make 9 children; a list built again at each opening would have
  // more.
  EXPECT_EQ(selection().levelItemParent->ChildCount(), 8u + selection().listChapter.size())
      << "no buttons or chapter headers built twice";
}

TEST_F(ScreensFlowTest, SelectionResumesTheSavedBoardOfThatLevel) {
  Rebuild(Levels(4));
  levels().SaveCurrentLevel(3);
  game().InitLevel(3, false);
  grid().score = 17;
  game().SaveCurrentLevel();
  // Moves the live board to another level, so the 17 found later must come from the save and not
  // from a grid that was left alone.
  game().InitLevel(1, true);
  OpenSelection();
  Item(3)->OnClick();
  EXPECT_FALSE(Open(&selection()));
  EXPECT_EQ(game().PlayingLevel, 3);
  EXPECT_EQ(grid().score, 17);
}

TEST_F(ScreensFlowTest, UnreadableLevelShowsUnavailableAndNeverStarts) {
  auto catalogue = Levels(4);
  // Index 1 is level 2.
  catalogue[1] = nullptr;
  Rebuild(std::move(catalogue));
  // With level 4 as current, level 2 would be open by progress, so its lock can only come from the
  // missing data.
  levels().SaveCurrentLevel(4);
  OpenSelection();
  ASSERT_EQ(selection().listLevelItem.size(), 4u);
  EXPECT_TRUE(Item(2)->unavailable);
  EXPECT_TRUE(Locked(2));
  EXPECT_LT(Item(2)->group->alpha, 1.0f);
  EXPECT_EQ(Item(2)->textLevel->text, "2") << "keeps its number";
  Item(2)->OnClick();
  EXPECT_TRUE(Open(&selection()));
  EXPECT_FALSE(game().IsInGamePlay);
  EXPECT_FALSE(Item(3)->unavailable);
}

TEST_F(ScreensFlowTest, WinPaysOnceAndShowsTheAmountsOfTheOpening) {
  // Adds the difference to bring the balance to 480, whatever the scene started with.
  game_->inventory->UpdateItem(ITEM_TYPE::COIN, 480 - Coins(), false);
  ui().OpenScreen(ui().winPopup, WinResult(1, 30, 20, 5), true);
  // The line shows the balance before the payment and the gain in brackets: 30 + 20 + 5 = 55. The
  // inventory already holds 480 + 55 = 535.
  EXPECT_EQ(win().textCoin->text, "480 (+55)");
  EXPECT_EQ(Coins(), 535);
  EXPECT_EQ(win().level->text, "Level: 1");
  EXPECT_EQ(win().score->text, "40");
  EXPECT_EQ(win().bestScore->text, "55");
  EXPECT_FALSE(win().fairyUnlockGroup->activeSelf());

  // The video once per opening: a watched one adds 150 and the coin line
  // shows the balance it leaves; the button is faded and off from the press.
  Button* video = Canvas()->Find("WinPopup/Panel/VideoButton")->GetComponent<Button>();
  EXPECT_TRUE(video->interactable);
  win().OnClickVideo();
  ASSERT_TRUE(Open(ui().popupvideo));
  // The offer is still unanswered here, so the button goes off with the press and not with the
  // reward.
  EXPECT_FALSE(video->interactable);
  EXPECT_LT(video->sceneObject()->GetComponent<CanvasGroup>()->alpha, 1.0f);
  EXPECT_EQ(TextAt("PopupVideo/Panel/Text"), "Watch video to get more coin");
  Tap("PopupVideo/Panel/OkButton");
  ads->shown.at(0)(true);
  // The provider reports twice for one video. Just the true one pays, so the balance goes from 535
  // to 685 and stays there.
  ads->shown.at(0)(false);
  EXPECT_EQ(Coins(), 685);
  EXPECT_EQ(win().textCoin->text, "685 (+150)");
  const int clicks = Clicks();
  // Calling the handler passes by the disabled button; it still clicks, but must open no second
  // offer.
  win().OnClickVideo();
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_FALSE(Open(ui().popupvideo));
}

TEST_F(ScreensFlowTest, WinShowsTheBestWithThisResultCounted) {
  struct Case {
    int score, bestBefore;
    const char* shown;
  };
  // The shown best is the larger of this score and the one before it: 40 over 55 shows 55, 90 over
  // 55 shows 90. A first win over 0 shows its own score.
  for (const Case& c : {Case{40, 0, "40"}, Case{40, 55, "55"}, Case{90, 55, "90"}, Case{0, 0, "0"}}) {
    SCOPED_TRACE(std::to_string(c.score) + " over " + std::to_string(c.bestBefore));
    ScreenParams p = WinResult(1, 1, 1, 1);
    // Adding a key again must replace the 40 and 55 set by WinResult.
    p.Add(WinScreen::keyScore, c.score);
    p.Add(WinScreen::keyBestScore, c.bestBefore);
    ui().OpenScreen(ui().winPopup, p, true);
    EXPECT_EQ(win().bestScore->text, c.shown);
    EXPECT_EQ(win().score->text, std::to_string(c.score));
  }
}

TEST_F(ScreensFlowTest, WinVideoIsUsedUpAlsoByACancelledOffer) {
  ui().OpenScreen(ui().winPopup, WinResult(1, 1, 1, 1), true);
  win().OnClickVideo();
  Tap("PopupVideo/Panel/CancelButton");
  win().OnClickVideo();
  EXPECT_FALSE(Open(ui().popupvideo));
  // The popup is opened again without having been closed, and that alone has to make the video
  // available.
  ui().OpenScreen(ui().winPopup, WinResult(1, 1, 1, 1), true);
  EXPECT_TRUE(Canvas()->Find("WinPopup/Panel/VideoButton")->GetComponent<Button>()->interactable);
  win().OnClickVideo();
  EXPECT_TRUE(Open(ui().popupvideo)) << "a new opening offers it again";
}

TEST_F(ScreensFlowTest, WinShowsTheFairiesThatHaveAPicture) {
  auto withPicture = game_->fairies->fairyItemDatas.at(0);
  // A default record has no picture, so two unlocked fairies give one clone.
  auto without = std::make_shared<FairyItemData>();
  ui().OpenScreen(ui().winPopup, WinResult(1, 1, 1, 1, {withPicture, without}), true);
  EXPECT_TRUE(win().fairyUnlockGroup->activeSelf());
  ASSERT_EQ(win().fairyUnlockParent->ChildCount(), 1u);
  SceneObject* clone = win().fairyUnlockParent->Child(0);
  EXPECT_EQ(clone->localPosition, Vector3(0, 0, 0));
  EXPECT_EQ(clone->localScale, Vector3::One());
  ASSERT_NE(clone->GetComponent<FairyItem>(), nullptr);
  Tick(0.2f);
  EXPECT_FALSE(clone->GetComponent<FairyItem>()->IsAnimating()) << "shown still";
  EXPECT_EQ(clone->localRotation, 0);
}

TEST_F(ScreensFlowTest, WinStarsPopInOneAfterAnother) {
  ui().OpenScreen(ui().winPopup, WinResult(1, 1, 1, 1), true);
  // The sprites are right from the first frame while the scale is still 0, so the count does not
  // depend on the animation.
  EXPECT_EQ(LitStars(win().starObj), 3) << "lit at once; only their entrance is timed";
  auto scale = [&](int i) { return win().starObj->imgStar[static_cast<size_t>(i)]->sceneObject()->localScale.x; };
  EXPECT_EQ(scale(0), 0);
  // The stars are staggered: at 0.4 s the first is nearly full size and the third has not begun;
  // by 1.4 s all three rest at 1.
  Tick(0.4f);
  EXPECT_GT(scale(0), 0.9f);
  EXPECT_EQ(scale(2), 0);
  Tick(1.0f);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(scale(i), 1) << i;
}

TEST_F(ScreensFlowTest, NextIsHiddenOnTheLastLevelAndStartsTheCurrentLevel) {
  // Level 3 ends this catalogue, so there is nothing to go on to; the next opening, for level 1,
  // must bring the button back.
  ui().OpenScreen(ui().winPopup, WinResult(3, 1, 1, 1), true);
  EXPECT_FALSE(win().nextButton->activeSelf());
  ui().OpenScreen(ui().winPopup, WinResult(1, 1, 1, 1), true);
  ASSERT_TRUE(win().nextButton->activeSelf());
  // After a replay of level 1 won, Next goes on where the player stands.
  levels().SaveCurrentLevel(3);
  Tap("WinPopup/Panel/NextButton");
  // The finished level plus one would be 2; the stored current level decides instead.
  EXPECT_EQ(game().PlayingLevel, 3);
  EXPECT_FALSE(Open(ui().winPopup));
}

TEST_F(ScreensFlowTest, SkipOfAClearedLevelIsRefusedBeforeAnyVideo) {
  // The finished record is what makes the skip be refused, so it is saved before either popup is
  // used.
  FinishLevel(1, 1);
  game().InitLevel(1, false);
  for (const char* from : {"lose", "pause"}) {
    if (std::string(from) == "lose") {
      grid().OnGameOver();
      Tap("LosePopup/Panel/SkipButton");
    } else {
      // Starts the level again because the first round ended in a lost game, which cannot be
      // paused as a running one.
      game().InitLevel(1, true);
      game().OnPause();
      Tap("PausePopup/Panel/SkipButton");
    }
    EXPECT_TRUE(Open(ui().confirmPopup)) << from;
    EXPECT_EQ(ui().confirmPopup->textTitle->text, "Level clear") << from;
    EXPECT_EQ(ui().confirmPopup->textConfirm->text, "you can't skip this level because it's already clear");
    EXPECT_FALSE(Open(ui().popupvideo)) << from;
    // Closes the message so that the second round cannot pass on the popup left open by the first.
    ui().confirmPopup->OnClickOK();
  }
}

TEST_F(ScreensFlowTest, SkipByAWatchedVideoMovesOn) {
  game().InitLevel(1, false);
  game().OnPause();
  Tap("PausePopup/Panel/SkipButton");
  ASSERT_TRUE(Open(ui().popupvideo));
  EXPECT_EQ(TextAt("PopupVideo/Panel/Text"), ui().pausePopup->sceneObject()->GetComponent<PauseScreen>()->textvideoToSkipLevel);
  Tap("PopupVideo/Panel/OkButton");
  // An unrewarded video leaves the pause popup up and the offer available, so the second request
  // lands at index 1.
  ads->shown.at(0)(false);
  EXPECT_TRUE(Open(ui().pausePopup)) << "no reward, no skip";
  Tap("PausePopup/Panel/SkipButton");
  Tap("PopupVideo/Panel/OkButton");
  ads->shown.at(1)(true);
  EXPECT_FALSE(Open(ui().pausePopup));
  EXPECT_EQ(levels().GetCurrentLevel(), 2);
  // Dereferencing the record below is valid only if there is one, so a missing record has to stop
  // the test here.
  ASSERT_TRUE(levels().LoadLevelFinishedData(1));
  EXPECT_EQ(levels().LoadLevelFinishedData(1)->star, 2);
}

TEST_F(ScreensFlowTest, LoseShowsItsResultAndReplaysAFreshBoard) {
  game().InitLevel(1, false);
  // A score other than zero makes the reset after Replay visible.
  grid().score = 9;
  grid().OnGameOver();
  ASSERT_TRUE(Open(ui().losePopup));
  EXPECT_EQ(TextAt("LosePopup/Panel/Level"), "Level: 1");
  EXPECT_EQ(TextAt("LosePopup/Panel/Score"), "9");
  Tap("LosePopup/Panel/ReplayButton");
  EXPECT_FALSE(Open(ui().losePopup));
  EXPECT_TRUE(game().IsInGamePlay);
  EXPECT_EQ(grid().score, 0);
}

TEST_F(ScreensFlowTest, PauseContinuesAndGoesHomeSavingTheLevel) {
  // Starts play on a known level; the score of 5 set next has to survive one pause and continue
  // before Home saves it.
  game().InitLevel(1, false);
  grid().score = 5;
  game().OnPause();
  ASSERT_TRUE(Open(ui().pausePopup));
  EXPECT_TRUE(game_->ads->isCallShowBanner);
  Tap("PausePopup/Panel/ContinueButton");
  EXPECT_FALSE(Open(ui().pausePopup));
  EXPECT_FALSE(game_->ads->isCallShowBanner);

  game().OnPause();
  Tap("PausePopup/Panel/HomeButton");
  EXPECT_TRUE(Open(ui().homeScreen));
  // Home has to leave a saved board behind; the assertion guards the dereference that reads its
  // score.
  ASSERT_TRUE(levels().LoadLevelData());
  EXPECT_EQ(levels().LoadLevelData()->score, 5);
}

TEST_F(ScreensFlowTest, RateOpensTheStorePage) {
  // Without a desktop the address is only logged.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // The capture must exist before the taps, or the address would be logged with nothing recording
  // it.
  LogCapture log;
  Tap("HomeScreen/SettingsButton");
  Tap("SettingPopup/Panel/RateButton");
  // A desktop has nothing for the store's own address: the web page is tried,
  // and, as nothing opens it either, a message says so over the settings.
  EXPECT_FALSE(log.Has(LogLevel::Info, "Open URL: market://details?id=" + Platform::PackageIdentifier()));
  EXPECT_TRUE(log.Has(LogLevel::Info, "Open URL: " + game().storeWebLink));
  EXPECT_TRUE(Open(ui().confirmPopup));
  EXPECT_TRUE(Open(ui().settingPopup));
}
