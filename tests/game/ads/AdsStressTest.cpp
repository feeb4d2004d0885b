// Both SDKs report from their worker thread, many times, while frames run:
// every report must reach the game on the main thread, inside a frame, and
// every reward the SDKs paid must be granted exactly once. Run it in the
// ThreadSanitizer build (preset tsan) to have the races checked too.
#include <chrono>
#include <thread>
#include <vector>

#include "game/ads/AdsFixture.h"

class AdsStressTest : public AdsTest {
 protected:
  struct Request {
    bool second = false;
    std::vector<bool> outcomes;
  };
  // Frames run until `done` or the bound; the worker reports meanwhile.
  template <class F>
  bool FramesUntil(F done) {
    for (int i = 0; i < 20000; ++i) {
      if (done()) return true;
      Tick(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
};

TEST_F(AdsStressTest, WorkerReportsWhileFramesRunGrantEveryRewardOnce) {
  Restart({.latency = 0,
           .thread = AdSdk::ReportThread::Worker,
           .videoSeconds = 0.003,
           .interstitialSeconds = 0.002});
  const auto mainThread = std::this_thread::get_id();
  int granted = 0;
  bool offMainThread = false;
  std::vector<Request> requests(400);
  game().InitLevel(1, false);

  for (size_t i = 0; i < requests.size(); ++i) {
    Request& r = requests[i];
    r.second = i % 2 == 1;
    rewardAds().useVideoAdsService = r.second;
    ASSERT_TRUE(FramesUntil([&] { return rewardAds().CanShowAds(); })) << "request " << i;
    // Banner and interstitial reports of the first SDK keep coming meanwhile.
    if (i % 3 == 0) ads().ShowBanner();
    if (i % 3 == 1) ads().HideBanner();
    if (i % 5 == 0) ads().RequestInterstitial();
    if (i % 5 == 2) ads().ShowInterstitial();
    // The player can press OK on a video offer only once no interstitial covers it.
    ASSERT_TRUE(FramesUntil([] { return AdSdk::Screen().fullscreen == AdSdk::FullscreenKind::None; }));
    ASSERT_TRUE(FramesUntil([&] { return rewardAds().CanShowAds(); })) << "request " << i;
    rewardAds().ShowRewardAd([&, i](bool success) {
      offMainThread |= std::this_thread::get_id() != mainThread;
      requests[i].outcomes.push_back(success);
      if (success) ++granted;
    });
    if (i % 7 == 3) AdSdk::PressClose();  // the player closes some videos early
    // The request is over with its false (first SDK) or its one outcome (second).
    ASSERT_TRUE(FramesUntil([&] {
      return !r.outcomes.empty() && (r.second || !r.outcomes.back());
    })) << "request " << i;
  }
  ASSERT_TRUE(FramesUntil([] { return AdSdk::Screen().fullscreen == AdSdk::FullscreenKind::None; }));
  Tick(0.1f);

  EXPECT_FALSE(offMainThread);
  const AdSdk::Counters n = AdSdk::Stats();
  EXPECT_EQ(granted, n.rewardsEarned + n.videosFinished) << "every paid reward granted once";
  EXPECT_GT(granted, 0);
  EXPECT_LT(granted, static_cast<int>(requests.size())) << "the videos closed early paid nothing";
  for (size_t i = 0; i < requests.size(); ++i) {
    const Request& r = requests[i];
    const bool ok = r.second ? r.outcomes.size() == 1
                             : (r.outcomes == std::vector<bool>{false} || r.outcomes == std::vector<bool>{true, false});
    EXPECT_TRUE(ok) << "request " << i << " got " << r.outcomes.size() << " outcomes";
  }
  EXPECT_EQ(ads().showBanner, AdSdk::Screen().bannerVisible) << "what the game believes is what is on screen";
}

// The game asks every frame whether the second SDK has a video ready, while
// that SDK's worker loads its placements again after each video: the answer
// is read under the SDK's own lock (the ThreadSanitizer build checks it), and
// every video the game was told is ready plays to its outcome.
TEST_F(AdsStressTest, AskingEveryFrameWhetherAVideoIsReadyWhileTheWorkerLoads) {
  Restart({.latency = 0.001, .thread = AdSdk::ReportThread::Worker, .videoSeconds = 0.002});
  rewardAds().useVideoAdsService = true;
  int readyFrames = 0, shown = 0, outcomes = 0;
  for (int frame = 0; frame < 6000 && shown < 60; ++frame) {
    Tick(1.0f / 60);
    const bool ready = videoAds().IsRewardAdLoaded();
    if (!ready) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      continue;
    }
    ++readyFrames;
    // Every other ready frame starts the video, so the worker loads the
    // placement again while the frames go on asking.
    if (readyFrames % 2 == 0 && AdSdk::Screen().fullscreen == AdSdk::FullscreenKind::None) {
      ++shown;
      rewardAds().ShowRewardAd([&](bool) { ++outcomes; });
    }
  }
  ASSERT_TRUE(FramesUntil([&] { return outcomes == shown; }));
  EXPECT_GE(shown, 60) << "the worker kept the placement loading and loaded";
  EXPECT_EQ(AdSdk::Stats().videosFinished, shown);
}
