/*
 * A level start requests an interstitial, ShowInterstitial puts it up only once it has loaded, and
 * the closed report makes the game drop it. The tests follow that cycle through both ways of
 * closing, a win without fill, and a report that arrives after the next request. Reports reach the
 * game through the main thread queue, which a Tick drains.
 */
#include "engine/MainThreadQueue.h"
#include "game/ads/AdsFixture.h"

class InterstitialTest : public AdsTest {
 protected:
  AdSdk::FullscreenKind OnScreen() { return AdSdk::Screen().fullscreen; }
};

TEST_F(InterstitialTest, ShownOnlyWhenLoadedAndGoneOnceClosed) {
  Restart({.latency = 1, .interstitialSeconds = 3});
  Tick(0.1f);
  game().InitLevel(1, false);
  ASSERT_NE(ads().interstitialAd, nullptr);
  ads().ShowInterstitial();
  EXPECT_EQ(OnScreen(), AdSdk::FullscreenKind::None) << "still loading";

  Tick(1.1f);
  ads().ShowInterstitial();
  ASSERT_EQ(OnScreen(), AdSdk::FullscreenKind::Interstitial);
  EXPECT_EQ(AdSdk::Screen().fullscreenUnit, "test-interstitial-unit");
  Tick(3.1f);  // the player closes it
  EXPECT_EQ(OnScreen(), AdSdk::FullscreenKind::None);
  EXPECT_EQ(ads().interstitialAd, nullptr) << "destroyed when closed";
  // The ad is gone, so this call must do nothing and the count stays at 1.
  ads().ShowInterstitial();
  EXPECT_EQ(AdSdk::Stats().interstitialShows, 1);

  // The next level start requests a fresh one; the close button closes it.
  game().InitLevel(1, true);
  Tick(1.1f);
  ads().ShowInterstitial();
  ASSERT_EQ(OnScreen(), AdSdk::FullscreenKind::Interstitial);
  AdSdk::PressClose();
  Tick(1.0f / 60);
  EXPECT_EQ(OnScreen(), AdSdk::FullscreenKind::None);
  EXPECT_EQ(ads().interstitialAd, nullptr);
}

TEST_F(InterstitialTest, WithoutFillAWinShowsNone) {
  Restart({.fill = 0, .latency = 0});
  Tick(0.1f);
  game().InitLevel(1, false);
  Tick(0.1f);
  ClearBoard();
  grid().CheckFinishLevel();
  Tick(2);
  ASSERT_TRUE(LastOpened() && LastOpened()->screen == ui().winPopup);
  EXPECT_EQ(AdSdk::Stats().interstitialShows, 0);
  EXPECT_EQ(OnScreen(), AdSdk::FullscreenKind::None);
}

TEST_F(InterstitialTest, ALateClosedReportLeavesTheNextLevelsInterstitial) {
  Restart({.latency = 0});
  Tick(0.1f);
  game().InitLevel(1, false);
  Tick(0.1f);
  ads().ShowInterstitial();
  ASSERT_EQ(OnScreen(), AdSdk::FullscreenKind::Interstitial);
  AdSdk::PressClose();
  AdSdk::Advance(0);  // the SDK reports the close; the report waits for the frame
  // The order matters: the new level replaces the interstitial while the old one's closed report
  // is still queued. Draining afterwards must leave the new object in place.
  game().InitLevel(1, true);
  const auto next = ads().interstitialAd;
  MainThreadQueue::Drain();
  EXPECT_EQ(ads().interstitialAd, next);
  ASSERT_NE(next, nullptr);
  Tick(0.1f);
  EXPECT_TRUE(next->IsLoaded());
}
