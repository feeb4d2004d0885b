/*
 * Requests go through the reward manager, which passes them to the first or the second SDK as
 * useVideoAdsService says, and the fixture's recorder collects what comes back. The two differ in
 * their answers: the first reports reward and close separately, the second gives a single outcome.
 * The provider, unit identifiers and platform must be set between Restart and the first Tick, when
 * the managers start and read them. Further tests cover readiness, log lines and the thread the
 * callbacks run on.
 */
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "game/ads/AdsFixture.h"

namespace {
using Outcomes = std::vector<bool>;
enum class Player { Settings, PressesClose };  // what ends the video: the setting, or the close button at 2 s

struct VideoCase {
  const char* name;
  AdSdk::VideoAction video;
  Player player;
  Outcomes first;   // through the first SDK
  Outcomes second;  // through the second SDK
  bool warning;     // the second SDK's "did not finish" line
};
// A watched video gives {true, false} through the first SDK, the reward and then the close, but
// one true through the second. Any other ending gives a single false through both.
const VideoCase kVideoCases[] = {
    {"watched to the end", AdSdk::VideoAction::Watch, Player::Settings, {true, false}, {true}, false},
    {"closed early by the player", AdSdk::VideoAction::CloseEarly, Player::Settings, {false}, {false}, false},
    {"failed while playing", AdSdk::VideoAction::Fail, Player::Settings, {false}, {false}, true},
    {"the close button before the end", AdSdk::VideoAction::Watch, Player::PressesClose, {false}, {false}, false},
};
constexpr const char* kNotFinished = "The ad did not finish due to an error.";
}  // namespace

class RewardedVideoTest : public AdsTest {};

TEST_F(RewardedVideoTest, OutcomesOfBothProviders) {
  for (const VideoCase& c : kVideoCases)
    for (const bool second : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (second ? " (second SDK)" : " (first SDK)"));
      Restart({.latency = 1, .video = c.video, .videoSeconds = 6});
      rewardAds().useVideoAdsService = second;
      // The list lives in the fixture, so outcomes of the previous case would otherwise be counted
      // here.
      outcomes.clear();
      Tick(2.5f);
      ASSERT_TRUE(rewardAds().CanShowAds());
      LogCapture log;
      rewardAds().ShowRewardAd(Recorder());
      EXPECT_EQ(AdSdk::Screen().fullscreen, AdSdk::FullscreenKind::RewardedVideo);
      // The video lasts 6 s, so a press at 2 s falls well before its end, and the 5 s that follow
      // carry an unpressed one past it.
      Tick(2);
      if (c.player == Player::PressesClose) AdSdk::PressClose();
      Tick(5);
      EXPECT_EQ(outcomes, second ? c.second : c.first);
      EXPECT_EQ(AdSdk::Screen().fullscreen, AdSdk::FullscreenKind::None);
      // The line belongs to the second SDK, so the first must not write it even when the video
      // fails.
      EXPECT_EQ(log.Has(LogLevel::Warning, kNotFinished), second && c.warning);
      const AdSdk::Counters n = AdSdk::Stats();
      // The first SDK counts a paid video in rewardsEarned, the second in videosFinished, so the
      // sum covers both. Two outcomes in the first list mark the paid case: {true, false} expects
      // 1, {false} expects 0. The counters start afresh with each Restart.
      EXPECT_EQ(n.rewardsEarned + n.videosFinished, c.first.size() == 2 ? 1 : 0) << "the SDK paid as often as it said";
    }
}

TEST_F(RewardedVideoTest, FirstProviderLogsCountsDownAndLoadsTheNextVideo) {
  Restart({.latency = 1, .videoSeconds = 5});
  LogCapture log;
  Tick(2.5f);
  // The capture began before the first Tick, so this also shows that start-up writes nothing but
  // the load line.
  EXPECT_EQ(log.Lines(), (std::vector<LogCapture::Line>{{LogLevel::Info, "HandleRewardedAdLoaded event received"}}));
  rewardAds().ShowRewardAd(Recorder());
  Tick(2);
  EXPECT_NEAR(AdSdk::Screen().secondsLeft, 3, 0.05);
  EXPECT_TRUE(outcomes.empty()) << "nothing before the end";
  // Drops what was logged so far, so that the next comparison holds only the lines of the video's
  // end.
  log.Clear();
  Tick(3.1f);
  EXPECT_EQ(outcomes, (Outcomes{true, false}));
  EXPECT_EQ(log.Lines(), (std::vector<LogCapture::Line>{
                             {LogLevel::Info, "HandleRewardedAdRewarded event received for 10 coins"},
                             {LogLevel::Info, "HandleRewardedAdClosed event received"},
                         }));
  EXPECT_FALSE(rewardAds().CanShowAds()) << "the next video is loading";
  // The video closed about 0.1 s ago and the next load takes one second, so another 1.1 s is
  // enough.
  Tick(1.1f);
  ASSERT_TRUE(rewardAds().CanShowAds()) << "the same rewarded object loads its next video";
  rewardAds().ShowRewardAd(Recorder());
  Tick(5.1f);
  EXPECT_EQ(outcomes, (Outcomes{true, false, true, false}));
}

// The earned-reward line writes the amount in its shortest form, whatever
// the unit pays: no trailing zeros, no cut-off fraction.
TEST_F(RewardedVideoTest, EarnedRewardLineWritesTheShortestAmount) {
  Restart({});
  // The handler is called directly, with no video shown, so the callback it reports to has to be
  // put in place by hand.
  ads().rewardAdsCallback = Recorder();
  LogCapture log;
  ads().HandleUserEarnedReward({2.5, "gems"});
  ads().HandleUserEarnedReward({0.1, "coins"});
  // Default stream output would write this as 1e+06, while std::to_string would turn 2.5 into
  // 2.500000; both forms are ruled out here.
  ads().HandleUserEarnedReward({1000000, "coins"});
  EXPECT_EQ(log.Lines(), (std::vector<LogCapture::Line>{
                             {LogLevel::Info, "HandleRewardedAdRewarded event received for 2.5 gems"},
                             {LogLevel::Info, "HandleRewardedAdRewarded event received for 0.1 coins"},
                             {LogLevel::Info, "HandleRewardedAdRewarded event received for 1000000 coins"},
                         }));
  // Each call reports true to the same callback, so an earned reward does not use it up.
  EXPECT_EQ(outcomes, (Outcomes{true, true, true}));
}

TEST_F(RewardedVideoTest, NotReady) {
  // First SDK: nothing happens and the callback is not called; a later
  // request replaces the waiting callback.
  Restart({.latency = 1});
  // Initialisation ends at about 1 s and the video's load at about 2 s, so this stops between the
  // two.
  Tick(1.5f);  // initialised, the video still loading
  ASSERT_FALSE(rewardAds().CanShowAds());
  std::vector<bool> stale;
  rewardAds().ShowRewardAd([&](bool b) { stale.push_back(b); });
  EXPECT_EQ(AdSdk::Screen().fullscreen, AdSdk::FullscreenKind::None);
  Tick(1);
  ASSERT_TRUE(rewardAds().CanShowAds());
  rewardAds().ShowRewardAd(Recorder());
  Tick(5.1f);
  // The first callback must neither run when the video becomes ready nor receive the outcomes of
  // the later request.
  EXPECT_TRUE(stale.empty());
  EXPECT_EQ(outcomes, (Outcomes{true, false}));

  // Second SDK: false at once, with its line.
  Restart({.fill = 0, .latency = 1});
  rewardAds().useVideoAdsService = true;
  // Clears the {true, false} left by the first SDK's half of the test.
  outcomes.clear();
  Tick(2.5f);
  EXPECT_FALSE(rewardAds().CanShowAds());
  LogCapture log;
  rewardAds().ShowRewardAd(Recorder());
  EXPECT_EQ(outcomes, (Outcomes{false}));
  EXPECT_TRUE(log.Has(LogLevel::Info, "Rewarded video is not ready at the moment! Please try again later!"));
}

TEST_F(RewardedVideoTest, WithTheSecondProviderTheFirstMakesNoRewardedAd) {
  Restart({.latency = 1});
  rewardAds().useVideoAdsService = true;
  Tick(2.5f);
  EXPECT_TRUE(ads().isInit);
  EXPECT_EQ(ads().rewardedAd, nullptr);
  EXPECT_TRUE(rewardAds().IsUseVideoAdsService());
  EXPECT_TRUE(rewardAds().CanShowAds());
  // Nothing was unloaded: only the placement asked about changes, and readiness changes with it.
  videoAds().mySurfacingId = "noSuchPlacement";
  EXPECT_FALSE(rewardAds().CanShowAds()) << "readiness is the second SDK's, of the service's placement";
}

TEST_F(RewardedVideoTest, UnitIdentifiersByTestModeAndPlatform) {
  struct Case {
    const char* name;
    bool isTest;
    int platform;
    const char *banner, *interstitial, *reward;
    bool debugLine;
  };
  // Test mode goes before the platform: the first row runs on Android with Android identifiers set
  // and still gets the test units. Where no rewarded identifier is chosen, "kept" shows that the
  // field was left alone, while the banner and interstitial fields end up empty on an unsupported
  // platform.
  const Case cases[] = {
      {"test units; the rewarded unit keeps its value", true, Platform::kAndroidPlatform, "test-banner-unit",
       "test-interstitial-unit", "kept", false},
      {"android", false, Platform::kAndroidPlatform, "a-banner", "a-inter", "a-reward", false},
      {"ios", false, Platform::kIOSPlatform, "i-banner", "i-inter", "i-reward", false},
      {"any other platform", false, Platform::kDesktopPlatform, "", "", "kept", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart({});
    // The managers have not started yet, so the platform and the fields below are in place when
    // the first Tick picks the identifiers.
    Platform::SetRunningPlatform(c.platform);
    AdsManager& a = ads();
    a.IsTest = c.isTest;
    a.isDebug = true;
    a.rewardAdsId = "kept";
    a.Android_Banner = "a-banner", a.Android_Interstitial = "a-inter", a.android_rewardAdsId = "a-reward";
    a.iOS_Banner = "i-banner", a.iOS_Interstitial = "i-inter", a.iOS_rewardAdsId = "i-reward";
    LogCapture log;
    Tick(1.0f / 60);
    // The platform is shared by the whole process, so it is set back at once and later cases and
    // tests do not inherit it.
    Platform::SetRunningPlatform(Platform::kDesktopPlatform);
    EXPECT_EQ(a.bannerId, c.banner);
    EXPECT_EQ(a.interstitialId, c.interstitial);
    EXPECT_EQ(a.rewardAdsId, c.reward);
    EXPECT_EQ(log.Has(LogLevel::Info, "Platform not support"), c.debugLine);
  }
  // Without isDebug the line is not written.
  Restart({});
  // Same unsupported platform as the last row, this time with isDebug left at its default.
  ads().IsTest = false;
  LogCapture log;
  Tick(1.0f / 60);
  EXPECT_FALSE(log.Has(LogLevel::Info, "Platform not support"));
}

TEST_F(RewardedVideoTest, AWorkerThreadsReportsRunOnTheMainThreadInAFrame) {
  Restart({.latency = 0, .thread = AdSdk::ReportThread::Worker, .videoSeconds = 0});
  const auto main = std::this_thread::get_id();
  std::vector<std::thread::id> callers;
  // The worker runs in real time, so each frame also sleeps a little to let it report. The bound
  // makes a load that never arrives fail the assertion below instead of hanging.
  for (int i = 0; i < 2000 && !rewardAds().CanShowAds(); ++i) {
    Tick(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(rewardAds().CanShowAds());
  rewardAds().ShowRewardAd([&](bool b) {
    outcomes.push_back(b);
    callers.push_back(std::this_thread::get_id());
  });
  // The worker pays and closes at once; its reports wait in the queue.
  for (int i = 0; i < 5000 && AdSdk::Stats().rewardsEarned == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // No Tick has run since the request, so the SDK has paid while the game cannot have heard of it
  // yet.
  ASSERT_EQ(AdSdk::Stats().rewardsEarned, 1);
  // Leaves time for the close to follow, and for a callback wrongly run on the worker to show
  // itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(outcomes.empty()) << "no report runs outside a frame";
  for (int i = 0; i < 2000 && outcomes.size() < 2; ++i) {
    Tick(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(outcomes, (Outcomes{true, false}));
  // Two entries, one for the reward and one for the close, both made by the thread that ran the
  // frames.
  EXPECT_EQ(callers, (std::vector<std::thread::id>{main, main}));
}
