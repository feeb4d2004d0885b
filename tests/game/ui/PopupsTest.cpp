// The screen manager and its popups: the message popup, the video offer, the
// shop's tabs and the order screens are drawn in.
#include "ScreensFixture.h"
#include "game/ui/ShopPopup.h"

namespace {
// Exercises the screen manager through its own calls and through taps, and reads the outcome from
// which screens are active, their sibling order and counters in the callbacks. The confirm popup
// and the video popup are single objects used again for each request, so many checks ask whether
// an earlier request leaks into a later one. Video outcomes arrive when a test calls an entry of
// ads->shown, which lets it answer late or twice.
class PopupsTest : public ScreensTest {
 protected:
  ConfirmPopup& popup() { return *ui().confirmPopup; }
  ScreenBase* video() { return ui().popupvideo; }
  bool CancelShown() { return popup().cancelButton->activeSelf(); }
};
}  // namespace

TEST_F(PopupsTest, StartUpOpensOnlyTheHomeScreen) {
  ASSERT_EQ(ui().listOpened.size(), 1u);
  EXPECT_EQ(ui().listOpened[0].screen, ui().homeScreen);
  // The cast gives the braced list one element type; the loop cannot deduce a list of mixed
  // pointer types.
  for (ScreenBase* s : {ui().selectLevelScreen, ui().winPopup, ui().losePopup, ui().pausePopup, ui().settingPopup,
                        ui().popupvideo, ui().spinScreen, ui().shopScreen, static_cast<ScreenBase*>(ui().confirmPopup),
                        ui().howtoplay})
    EXPECT_FALSE(Open(s)) << s->sceneObject()->name;
  EXPECT_TRUE(game_->ads->isCallShowBanner) << "home asks for the banner";
}

TEST_F(PopupsTest, NoVideoShowsAPlainMessageAndRunsNoCallback) {
  ads->ready = false;
  int calls = 0;
  // Both callbacks raise the same counter, so a final zero rules out either of them, including
  // after OK is tapped.
  ui().ShowVideoAds("Watch?", [&](bool) { ++calls; }, [&] { ++calls; });
  EXPECT_FALSE(Open(video()));
  ASSERT_TRUE(Open(&popup()));
  EXPECT_EQ(popup().textTitle->text, "No Video");
  EXPECT_EQ(popup().textConfirm->text, "No video in this time");
  EXPECT_FALSE(CancelShown());
  Tap("ConfirmPopup/Panel/OkButton");
  EXPECT_FALSE(Open(&popup()));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(ads->shown.empty());
}

TEST_F(PopupsTest, ConfirmPopupForgetsTheLastOnesButtonAndCallbacks) {
  int oks = 0, cancels = 0;
  ui().ShowConfirmPopup("Sure?", "Really", [&] { ++oks; }, [&] { ++cancels; }, true);
  EXPECT_TRUE(CancelShown());
  Tap("ConfirmPopup/Panel/CancelButton");
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(oks, 0);

  // The same popup object is shown again, so null callbacks have to replace the stored ones;
  // otherwise this OK would raise oks to 2 or more from the first request's lambda.
  ui().ShowConfirmPopup("Note", "Just so", nullptr, nullptr, false);
  EXPECT_FALSE(CancelShown()) << "a message popup has no Cancel";
  EXPECT_EQ(popup().okButton->localPosition.x, 0) << "OK alone stands in the middle";
  Tap("ConfirmPopup/Panel/OkButton");
  EXPECT_EQ(oks, 0) << "the earlier popup's callbacks are gone";
  EXPECT_EQ(cancels, 1);
}

TEST_F(PopupsTest, OkClosesBeforeItsCallbackSoTheCallbackMayOpenAnother) {
  // Both popups are one object. Were it closed after the callback, the closing would take the
  // second message away as well.
  ui().ShowConfirmPopup("First", "one", [&] { ui().ShowConfirmPopup("Second", "two", nullptr, nullptr, false); },
                        nullptr, false);
  const int clicks = Clicks();
  Tap("ConfirmPopup/Panel/OkButton");
  EXPECT_TRUE(Open(&popup()));
  EXPECT_EQ(popup().textTitle->text, "Second");
  // One tap gives one click sound; opening the second popup adds none.
  EXPECT_EQ(Clicks(), clicks + 1);
}

TEST_F(PopupsTest, VideoOfferOutcomes) {
  int finished = 0, watched = 0, cancelled = 0;
  // Counts each report in finished and just the true ones in watched, so a true followed by a
  // false reads as 2 and 1.
  auto finish = [&](bool ok) {
    ++finished;
    watched += ok;
  };
  // Cancel: only the cancel callback.
  ui().ShowVideoAds("Watch a video for coins?", finish, [&] { ++cancelled; });
  ASSERT_TRUE(Open(video()));
  EXPECT_EQ(TextAt("PopupVideo/Panel/Text"), "Watch a video for coins?");
  Tap("PopupVideo/Panel/CancelButton");
  EXPECT_FALSE(Open(video()));
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(finished, 0);

  // OK: the popup waits for the provider; a watched video of the first
  // provider reports true, then false.
  ui().ShowVideoAds("Again?", finish, nullptr);
  Tap("PopupVideo/Panel/OkButton");
  EXPECT_TRUE(Open(video())) << "stays open while the video plays";
  // Pressing OK is what asks the provider for a video, and each request adds one callback to
  // shown. The cancelled offer above left no entry, so this one has index 0.
  ASSERT_EQ(ads->shown.size(), 1u);
  ads->shown[0](true);
  EXPECT_FALSE(Open(video()));
  ads->shown[0](false);
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(watched, 1);
  EXPECT_EQ(cancelled, 1);

  // A late outcome of an earlier offer goes to its own caller and leaves a
  // newer offer open.
  int newer = 0;
  ui().ShowVideoAds("Third", finish, nullptr);
  Tap("PopupVideo/Panel/OkButton");
  ui().ShowVideoAds("Fourth", [&](bool) { ++newer; }, nullptr);
  // Index 1 belongs to "Third". "Fourth" has not been accepted and has no entry yet, so finished
  // rises from 2 to 3 while newer stays 0.
  ads->shown[1](false);
  EXPECT_TRUE(Open(video()));
  EXPECT_EQ(newer, 0);
  EXPECT_EQ(finished, 3);
}

TEST_F(PopupsTest, OpeningAnOpenScreenBringsItToTheTop) {
  ui().OpenScreen(ui().settingPopup, std::nullopt, true);
  ui().OpenScreen(ui().shopScreen, std::nullopt, true);
  SceneObject* settings = ui().settingPopup->sceneObject();
  SceneObject* shop = ui().shopScreen->sceneObject();
  // A higher sibling index means in front, so order is compared by index and not by the active
  // flag, which is true for both.
  EXPECT_GT(shop->GetSiblingIndex(), settings->GetSiblingIndex());
  ui().OpenScreen(ui().settingPopup, std::nullopt, true);
  EXPECT_GT(settings->GetSiblingIndex(), shop->GetSiblingIndex());
  EXPECT_TRUE(Open(ui().shopScreen));
}

TEST_F(PopupsTest, ShopKeepsItsTabAndCallsBackAfterHiding) {
  // Starts false so that a callback that never runs fails the check too.
  bool hiddenWhenCalled = false;
  int closes = 0;
  ui().OnShowShop([&] {
    ++closes;
    hiddenWhenCalled = !Open(ui().shopScreen);
  });
  Tick(0.1f);  // the shop's first frame sets up its tabs
  EXPECT_TRUE(Canvas()->Find("ShopScreen/Panel/Pages/ItemsPage")->activeSelf());
  EXPECT_FALSE(Canvas()->Find("ShopScreen/Panel/Pages/FairyPage")->activeSelf());
  EXPECT_EQ(TextAt("ShopScreen/Panel/Tabs/Fairies/Label"), "Fairies");
  Tap("ShopScreen/Panel/Tabs/Fairies");
  EXPECT_TRUE(Canvas()->Find("ShopScreen/Panel/Pages/FairyPage")->activeSelf());
  EXPECT_FALSE(Canvas()->Find("ShopScreen/Panel/Pages/ItemsPage")->activeSelf());
  EXPECT_EQ(Canvas()->Find("ShopScreen/Panel/Tabs/Fairies")->GetComponent<Image>()->sprite, "tab_on");
  EXPECT_EQ(Canvas()->Find("ShopScreen/Panel/Tabs/Coins")->GetComponent<Image>()->sprite, "tab_off");

  Tap("ShopScreen/Panel/CloseButton");
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(hiddenWhenCalled);
  // The callback belongs to one opening and is used up by the tap on Close, so a second close
  // finds nothing to run.
  ui().CloseScreen(ui().shopScreen);
  EXPECT_EQ(closes, 1) << "closing a closed shop does not call back again";

  // The null has to clear what the first opening passed, while the chosen tab is kept across
  // openings.
  ui().OnShowShop(nullptr);
  Tick(0.1f);
  EXPECT_TRUE(Canvas()->Find("ShopScreen/Panel/Pages/FairyPage")->activeSelf()) << "the last chosen tab";
  Tap("ShopScreen/Panel/CloseButton");
  EXPECT_EQ(closes, 1) << "this opening has no callback";
}

TEST_F(PopupsTest, HowToPlayOpensOverPauseAndSettingsAndCloses) {
  // A level must be in play before OnPause can bring up the pause popup this test starts from.
  game().InitLevel(1, false);
  game().OnPause();
  Tap("PausePopup/Panel/HowToPlayButton");
  EXPECT_TRUE(Open(ui().howtoplay));
  EXPECT_GT(ui().howtoplay->sceneObject()->GetSiblingIndex(), ui().pausePopup->sceneObject()->GetSiblingIndex());
  Tap("HowToPlay/Panel/CloseButton");
  EXPECT_FALSE(Open(ui().howtoplay));
  EXPECT_TRUE(Open(ui().pausePopup));
}

TEST_F(PopupsTest, BackKeyClosesTheFrontScreenOrPausesThePlay) {
  // The return value tells whether the key was used. It is false on home and on the lose screen,
  // and true when a screen closes or play is paused.
  EXPECT_FALSE(ui().OnBackKey()) << "nothing to go back from on home";
  Tap("HomeScreen/SettingsButton");
  Tap("SettingPopup/Panel/HowToPlayButton");
  EXPECT_TRUE(ui().OnBackKey());
  EXPECT_FALSE(Open(ui().howtoplay)) << "the front one goes first";
  EXPECT_TRUE(Open(ui().settingPopup));
  EXPECT_TRUE(ui().OnBackKey());
  EXPECT_FALSE(Open(ui().settingPopup));

  int cancels = 0;
  // Just the cancel side gets a callback, so the count shows which answer the back key gave.
  ui().ShowConfirmPopup("Sure?", "Really", nullptr, [&] { ++cancels; }, true);
  EXPECT_TRUE(ui().OnBackKey());
  EXPECT_EQ(cancels, 1) << "a yes/no popup is answered no";

  Tap("HomeScreen/PlayButton");
  EXPECT_TRUE(ui().OnBackKey());
  EXPECT_TRUE(Open(ui().pausePopup));
  EXPECT_TRUE(ui().OnBackKey());
  EXPECT_FALSE(Open(ui().pausePopup)) << "back from pause continues";
  // Ends the play through the grid, which opens the lose screen; the key must then leave it open.
  grid().OnGameOver();
  EXPECT_FALSE(ui().OnBackKey()) << "the lose screen waits for a choice";
  EXPECT_TRUE(Open(ui().losePopup));
}

TEST_F(PopupsTest, APopupGrowsInFromNinetyPercentAndFadesIn) {
  SceneObject* panel = ui().settingPopup->sceneObject()->Find("Panel");
  ASSERT_NE(panel, nullptr);
  // The second round proves that the entrance starts over; a panel left at scale 1 and alpha 1 by
  // the first opening would fail at once.
  for (int opening = 0; opening < 2; ++opening) {
    ui().OpenScreen(ui().settingPopup, std::nullopt, true);
    EXPECT_NEAR(panel->localScale.x, 0.9f, 0.001f) << opening;
    EXPECT_NEAR(panel->GetComponent<CanvasGroup>()->alpha, 0, 0.001f) << opening;
    // At 0.1 s the growth must be under way, and after 0.3 s in all it must have landed on exactly
    // 1.
    Tick(0.1f);
    EXPECT_GT(panel->localScale.x, 0.9f);
    EXPECT_LT(panel->localScale.x, 1.0f);
    Tick(0.2f);
    EXPECT_FLOAT_EQ(panel->localScale.x, 1);
    EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->alpha, 1);
    ui().CloseScreen(ui().settingPopup);
  }
}
