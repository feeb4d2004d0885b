// The drawn placeholders of the ad networks, driven by what the networks
// have on screen, and the video offer end to end with the real providers.
#include "content/AdOverlay.h"

#include <functional>
#include <string>

#include "content/LayoutCheck.h"
#include "engine/Visuals.h"
#include "game/ads/AdsFixture.h"
#include "game/economy/HelpButton.h"
#include "game/economy/InventoryManager.h"
#include "game/ui/HomeScreen.h"

// These tests drive the ad SDKs through the game, let a frame pass, and then compare the scene's
// placeholders with what the SDK has on screen. Taps go the other way: a click on a drawn close
// button must reach the SDK and come back to the game as a report. Restart builds a new scene, so
// the helpers look objects up through game_ on every call, and a pointer taken earlier must not be
// used after it.
class AdOverlayTest : public AdsTest {
 protected:
  AdOverlay& overlay() { return *game_->adOverlay; }
  // Gives null both for a path that finds nothing and for an object without a Button. The tests
  // click the result directly, so a path must name an existing button.
  Button* At(const std::string& path) {
    SceneObject* o = game_->scene->Find(path);
    return o ? o->GetComponent<Button>() : nullptr;
  }
  bool Open(ScreenBase* screen) { return screen->sceneObject()->activeSelf(); }
  int Helps() { return game_->inventory->GetItemValue(ITEM_TYPE::HELP_FIND_MOVE); }
  // Level 1 afresh (not the stored level in progress), running: its clock
  // started by a first match.
  void StartLevel() {
    game().InitLevel(1, true);
    Tick(0.1f);
    std::vector<Node*> pair = grid().GetCoupleCanMatch(false);
    // A failed ASSERT returns from this helper only, which is why it has to be a void function.
    // The two nodes are indexed just below, so the size is checked first.
    ASSERT_EQ(pair.size(), 2u);
    pair[0]->OnClick();
    pair[1]->OnClick();
    Tick(1);
    ASSERT_TRUE(game().GameStated);
  }
};

TEST_F(AdOverlayTest, DrawnAboveEverythingAndEveryBannerPlaceInsideTheCanvas) {
  Scene& s = *game_->scene;
  // Guards the index below: with no roots, RootCount() - 1 would name no root.
  ASSERT_GT(s.RootCount(), 0u);
  EXPECT_EQ(s.Root(s.RootCount() - 1), overlay().sceneObject()) << "the last root: drawn on top, tapped first";
  for (auto p : {AdSdk::BannerPosition::Top, AdSdk::BannerPosition::Bottom, AdSdk::BannerPosition::TopLeft,
                 AdSdk::BannerPosition::TopRight, AdSdk::BannerPosition::BottomLeft,
                 AdSdk::BannerPosition::BottomRight, AdSdk::BannerPosition::Center}) {
    const Vector3 at = AdOverlay::BannerPlace(p);
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    // The canvas is centred on the origin and measures 1080 by 1920, so its edges lie at 540 and
    // 960 either way. The place is the banner's centre, hence the added half size: a banner 100
    // high would touch the top edge from y = 910.
    EXPECT_LE(std::abs(at.x) + AdOverlay::kBannerWidth / 2, 540.0f);
    EXPECT_LE(std::abs(at.y) + AdOverlay::kBannerHeight / 2, 960.0f);
    const bool top = p == AdSdk::BannerPosition::Top || p == AdSdk::BannerPosition::TopLeft ||
                     p == AdSdk::BannerPosition::TopRight;
    const bool bottom = p == AdSdk::BannerPosition::Bottom || p == AdSdk::BannerPosition::BottomLeft ||
                        p == AdSdk::BannerPosition::BottomRight;
    if (top) {
      EXPECT_FLOAT_EQ(at.y + AdOverlay::kBannerHeight / 2, 960) << "at the top edge";
    }
    // Center is neither top nor bottom, so it only has to pass the bounds check above.
    if (bottom) {
      EXPECT_FLOAT_EQ(at.y - AdOverlay::kBannerHeight / 2, -960) << "at the bottom edge";
    }
  }
  // Each full-screen placeholder covers the canvas with a backdrop that
  // takes taps, under its close button.
  for (const char* name : {"AdOverlay/Interstitial", "AdOverlay/RewardedVideo"}) {
    SCOPED_TRACE(name);
    SceneObject* o = s.Find(name);
    ASSERT_NE(o, nullptr);
    SceneObject* screen = o->Find("Screen");
    ASSERT_TRUE(screen && screen->GetComponent<Button>());
    EXPECT_EQ(screen->size, Vector2(1080, 1920));
    // Index 0 puts the backdrop beneath its later siblings, so it cannot swallow a tap meant for
    // the close button.
    EXPECT_EQ(screen->GetSiblingIndex(), 0);
    SceneObject* close = o->Find("Close");
    ASSERT_TRUE(close && close->GetComponent<Button>() && close->GetComponent<Button>()->HasHandler());
    EXPECT_LE(std::abs(close->localPosition.x) + close->size.x / 2, 540.0f);
    EXPECT_LE(std::abs(close->localPosition.y) + close->size.y / 2, 960.0f);
  }
}

TEST_F(AdOverlayTest, FollowsTheNetworksAndItsCloseButtonClosesTheInterstitial) {
  Restart({.latency = 1, .interstitialSeconds = 3});
  // One second for initialisation and one for the banner's load, with half a second to spare.
  Tick(2.5f);
  SceneObject* banner = game_->scene->Find("AdOverlay/Banner");
  ASSERT_TRUE(banner->activeSelf()) << "home shows the banner once it loaded";
  EXPECT_EQ(banner->localPosition, AdOverlay::BannerPlace(AdSdk::BannerPosition::Bottom));
  // It covers nothing of the screens shown with it: the home screen (its
  // coin balance at the top) and the lucky wheel opened from it (its close
  // button, its Play button).
  const WorldRect bannerRect = RectOf(banner);
  // Checks a subtree against the banner's rectangle and returns how many objects it compared. An
  // inactive object ends the descent, so nothing hidden is checked. It is a std::function because
  // the lambda has to call itself by name.
  std::function<int(SceneObject*)> walk = [&](SceneObject* o) {
    if (!o->activeSelf()) return 0;
    int looked = 0;
    // Full-page backdrops aside: what the player reads or taps.
    const bool page = o->size.x >= 1080;
    // Only the wide object itself is skipped; its children are still walked. A button on a
    // 1080-wide backdrop is therefore compared while the backdrop is not.
    if (!page && (o->GetComponent<Button>() || o->GetComponent<Text>() || o->GetComponent<Image>())) {
      ++looked;
      EXPECT_TRUE(RectOf(o).Intersect(bannerRect).Empty()) << PathOf(o) << " lies under the banner";
    }
    for (size_t i = 0; i < o->ChildCount(); ++i) looked += walk(o->Child(i));
    return looked;
  };
  // The count keeps the walk from passing on an empty or inactive screen, where it would compare
  // nothing.
  EXPECT_GT(walk(ui().homeScreen->sceneObject()), 5);
  static_cast<HomeScreen*>(ui().homeScreen)->OnClickSpin();
  Tick(1);
  ASSERT_TRUE(banner->activeSelf()) << "the wheel opens over home, the banner stays";
  EXPECT_GT(walk(ui().spinScreen->sceneObject()), 5);
  ui().spinScreen->Close();
  Tick(1.0f / 60);
  EXPECT_EQ(overlay().bannerCaption->text, "Test banner \u00B7 test-banner-unit");
  ads().HideBanner();
  // HideBanner changes the SDK's state at once, but the drawn banner follows only with the next
  // frame.
  Tick(1.0f / 60);
  EXPECT_FALSE(banner->activeSelf());

  game().InitLevel(1, false);
  // The level start requested an interstitial; 1.1 s outlasts its one-second load, and being
  // loaded alone must not bring it up.
  Tick(1.1f);
  EXPECT_FALSE(overlay().interstitial->activeSelf());
  ads().ShowInterstitial();
  Tick(1.0f / 60);
  ASSERT_TRUE(overlay().interstitial->activeSelf());
  // One frame has passed, so about 2.98 s are left and the caption still reads 3.
  EXPECT_EQ(overlay().interstitialCountdown->text, "Closes by itself in 3 s");
  At("AdOverlay/Interstitial/Close")->Click();
  Tick(1.0f / 60);
  EXPECT_FALSE(overlay().interstitial->activeSelf());
  EXPECT_EQ(ads().interstitialAd, nullptr) << "the close reached the game";
}

TEST_F(AdOverlayTest, NoVideoShowsThePopupAndNoCallbackRuns) {
  // With no fill no video ever loads, and zero latency brings that answer before the offer is
  // made.
  Restart({.fill = 0, .latency = 0});
  Tick(0.5f);
  int calls = 0;
  // Both callbacks raise the same counter, so a zero at the end proves that neither ran.
  ui().ShowVideoAds("Watch video to get more help", [&](bool) { ++calls; }, [&] { ++calls; });
  ConfirmPopup* popup = ui().confirmPopup;
  ASSERT_TRUE(Open(popup));
  EXPECT_FALSE(Open(ui().popupvideo));
  EXPECT_EQ(popup->textTitle->text, "No Video");
  EXPECT_EQ(popup->textConfirm->text, "No video in this time");
  EXPECT_FALSE(popup->cancelButton->activeSelf());
  popup->okButton->GetComponent<Button>()->Click();
  Tick(1);
  EXPECT_FALSE(Open(popup));
  EXPECT_EQ(calls, 0);
}

TEST_F(AdOverlayTest, AVideoWatchedForAHelpFromItsButtonGrantsItOnce) {
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second ? "second SDK" : "first SDK");
    Restart({.latency = 1, .videoSeconds = 5});
    // Set before the first Tick, because the managers start on it and the provider decides whether
    // the first SDK makes a rewarded ad at all.
    rewardAds().useVideoAdsService = second;
    Tick(2.5f);
    StartLevel();
    // With none left, a press on the help button leads to the video offer.
    game_->inventory->UpdateItem(ITEM_TYPE::HELP_FIND_MOVE, 0, true);
    HelpButton* help = nullptr;
    for (HelpButton* h : game_->helpButtons)
      if (h->helpType == ITEM_TYPE::HELP_FIND_MOVE) help = h;
    ASSERT_NE(help, nullptr);
    help->sceneObject()->GetComponent<Button>()->Click();
    ASSERT_TRUE(Open(ui().popupvideo)) << "none left: the help offers a video";
    EXPECT_FALSE(clock().cooldown) << "the clock waits while the video is offered";
    const float clockAtOffer = clock().currentTime;

    At("Canvas/PopupVideo/Panel/OkButton")->Click();
    Tick(1.0f / 60);
    ASSERT_TRUE(overlay().video->activeSelf());
    EXPECT_EQ(overlay().videoCountdown->text, "Reward in 5 s");
    Tick(2);
    // About 2.98 of the 5 s are left after one frame and two seconds.
    EXPECT_EQ(overlay().videoCountdown->text, "Reward in 3 s");
    EXPECT_EQ(Helps(), 0);
    EXPECT_FLOAT_EQ(clock().currentTime, clockAtOffer) << "the level clock stands still during the video";
    // Brings the total to about 5.12 s, just past the end of the 5 s video.
    Tick(3.1f);
    EXPECT_FALSE(overlay().video->activeSelf());
    EXPECT_FALSE(Open(ui().popupvideo));
    // The first SDK calls back twice for a watched video, true for the reward and false for the
    // close, so granting on every call would pay double.
    EXPECT_EQ(Helps(), help->numberGetMoreWhenWatchedVideo) << "granted once, on the true outcome only";
    EXPECT_TRUE(clock().cooldown) << "the level runs on";
  }
}

TEST_F(AdOverlayTest, ClosingTheVideoEarlyEarnsNothing) {
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second ? "second SDK" : "first SDK");
    Restart({.latency = 1, .videoSeconds = 5});
    rewardAds().useVideoAdsService = second;
    Tick(2.5f);
    // The recorder's list belongs to the fixture and outlives Restart, so the first round's
    // outcome must go.
    outcomes.clear();
    ui().ShowVideoAds("Watch video to get more coin", Recorder(), nullptr);
    At("Canvas/PopupVideo/Panel/OkButton")->Click();
    // Two of five seconds: the video is showing and its reward is not yet earned.
    Tick(2);
    ASSERT_TRUE(overlay().video->activeSelf());
    At("AdOverlay/RewardedVideo/Close")->Click();
    Tick(1.0f / 60);
    EXPECT_FALSE(overlay().video->activeSelf());
    EXPECT_FALSE(Open(ui().popupvideo));
    EXPECT_EQ(outcomes, (std::vector<bool>{false}));
  }
}
