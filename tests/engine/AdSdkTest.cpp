/*
 * Exercises a simulated ad layer in which two ad networks share one configuration. A test calls
 * Configure, makes its requests and then moves time with Advance, which delivers inline reports on
 * the calling thread. With the worker setting, reports come from other threads, so the test polls
 * real time instead. The settings test needs no fixture, because it only parses text into a local
 * Settings.
 */
#include "engine/AdSdk.h"

#include <gtest/gtest.h>

#include "engine/Log.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {
using AdSdk::Settings;

// Flattens each callback into one string, so a single vector comparison checks the order, the
// arguments and the absence of extra calls. A show result appears as its integer value.
struct Recorder : VideoNetwork::Listener {
  std::vector<std::string> calls;
  void PlacementReady(const std::string& p) override { calls.push_back("ready " + p); }
  void Error(const std::string& m) override { calls.push_back("error " + m); }
  void Started(const std::string& p) override { calls.push_back("start " + p); }
  void Ended(const std::string& p, VideoNetwork::ShowResult r) override {
    calls.push_back("finish " + p + " " + std::to_string(static_cast<int>(r)));
  }
};

class AdSdkTest : public ::testing::Test {
 protected:
  // Runs even after a failed ASSERT, so a worker or an odd latency set by one test does not reach
  // the next.
  void TearDown() override { AdSdk::Configure({}); }
};
}  // namespace

TEST(AdSdkSettings, ParsesTheOptionStrictly) {
  struct Good {
    const char* text;
    double fill, latency, length, close;
    AdSdk::ReportThread thread;
    AdSdk::VideoAction video;
  };
  // Keys a text leaves out must come back as the defaults: fill 1, latency 1, length 5, close 3,
  // inline reports and a watched video. The rows also show that the order of keys is free.
  const Good good[] = {
      {"fill=0.8,latency=1.5,video=watch", 0.8, 1.5, 5, 3, AdSdk::ReportThread::Inline, AdSdk::VideoAction::Watch},
      {"thread=worker", 1, 1, 5, 3, AdSdk::ReportThread::Worker, AdSdk::VideoAction::Watch},
      {"video=close,length=0.1,close=120", 1, 1, 0.1, 120, AdSdk::ReportThread::Inline, AdSdk::VideoAction::CloseEarly},
      {"video=fail,fill=0,latency=0,thread=inline", 0, 0, 5, 3, AdSdk::ReportThread::Inline, AdSdk::VideoAction::Fail},
  };
  for (const Good& g : good) {
    SCOPED_TRACE(g.text);
    Settings s;
    std::string error;
    ASSERT_TRUE(AdSdk::ParseSettings(g.text, s, error)) << error;
    EXPECT_DOUBLE_EQ(s.fill, g.fill);
    EXPECT_DOUBLE_EQ(s.latency, g.latency);
    EXPECT_DOUBLE_EQ(s.videoSeconds, g.length);
    EXPECT_DOUBLE_EQ(s.interstitialSeconds, g.close);
    EXPECT_EQ(s.thread, g.thread);
    EXPECT_EQ(s.video, g.video);
  }

  struct Bad {
    std::string text;
    const char* error;
  };
  // Each text breaks a rule and names its exact message. The last row is 309 characters long and
  // ends in a malformed pair, yet must report the length, so that check comes before the pairs are
  // judged.
  const Bad bad[] = {
      {"", "empty ad settings (expected key=value pairs separated by commas)"},
      {"fill", "expected key=value, got 'fill'"},
      {"=1", "expected key=value, got '=1'"},
      {"fill=0.5,", "expected key=value, got ''"},
      {"fill=1.5", "fill must be a number from 0 to 1, got '1.5'"},
      {"fill=-0.1", "fill must be a number from 0 to 1, got '-0.1'"},
      {"fill=", "fill must be a number from 0 to 1, got ''"},
      {"fill= 1", "fill must be a number from 0 to 1, got ' 1'"},
      {"fill=0.5x", "fill must be a number from 0 to 1, got '0.5x'"},
      {"fill=nan", "fill must be a number from 0 to 1, got 'nan'"},
      {"latency=inf", "latency must be a number from 0 to 120, got 'inf'"},
      {"latency=1e9", "latency must be a number from 0 to 120, got '1e9'"},
      {"length=0", "length must be a number from 0.1 to 120, got '0'"},
      {"close=121", "close must be a number from 0.1 to 120, got '121'"},
      {"seed=-1", "seed must be a whole number from 0 to 4294967295, got '-1'"},
      {"seed=4294967296", "seed must be a whole number from 0 to 4294967295, got '4294967296'"},
      {"thread=main", "thread must be worker or inline, got 'main'"},
      {"video=skip", "video must be watch, close or fail, got 'skip'"},
      {"volume=3", "unknown key 'volume' (fill, latency, thread, video, length, close, seed)"},
      {"fill=1,fill=0.5", "fill given twice"},
      {"fill=0.5," + std::string(300, 'x'), "ad settings longer than 256 characters"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    // Starts from a value that is neither the default nor used in the table. In "fill=1,fill=0.5"
    // the first pair is valid on its own, so a parser writing as it goes would leave 1 here.
    Settings s{.fill = 0.25};
    std::string error;
    EXPECT_FALSE(AdSdk::ParseSettings(b.text, s, error));
    EXPECT_EQ(error, b.error);
    EXPECT_DOUBLE_EQ(s.fill, 0.25) << "settings untouched on a fault";
  }
}

TEST_F(AdSdkTest, EachSdkReportsOnAThreadOfItsOwnAndConfigureDropsPendingReports) {
  AdSdk::Configure({.latency = 0, .thread = AdSdk::ReportThread::Worker});
  // Set after `first` in the callback and read before it in the test, so this atomic also
  // publishes the plain thread id across the threads.
  std::atomic<bool> done = false;
  std::thread::id first;
  AdNetwork::Initialize([&] {
    first = std::this_thread::get_id();
    done = true;
  });
  // Gives the worker at least five seconds of 1 ms sleeps, so a lost report fails at the ASSERT
  // and does not hang the run.
  for (int i = 0; i < 5000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(done);
  struct ThreadOf : VideoNetwork::Listener {
    std::atomic<bool> called = false;
    std::thread::id id;
    void PlacementReady(const std::string&) override {}
    // Stores the id before raising `called`; the other order would let the test read an id that is
    // still being written.
    void Error(const std::string&) override {
      id = std::this_thread::get_id();
      called = true;
    }
    void Started(const std::string&) override {}
    void Ended(const std::string&, VideoNetwork::ShowResult) override {}
  };
  auto second = std::make_shared<ThreadOf>();
  VideoNetwork::AddListener(second);
  VideoNetwork::Initialize("", true);  // fails: reported as an error
  for (int i = 0; i < 5000 && !second->called; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(second->called);
  EXPECT_NE(first, std::this_thread::get_id());
  EXPECT_NE(second->id, std::this_thread::get_id());
  EXPECT_NE(first, second->id) << "each SDK has its own reporting thread";
  VideoNetwork::RemoveListener(second);

  // Goes back to inline reports, so from here callbacks run inside Advance and `late` can be a
  // plain bool.
  AdSdk::Configure({.latency = 1});
  bool late = false;
  AdNetwork::Initialize([&] { late = true; });
  // The same settings again still count as a fresh start: the report queued above is dropped.
  // Advance(5) goes well past its one second latency, so a surviving report would show.
  AdSdk::Configure({.latency = 1});
  AdSdk::Advance(5);
  EXPECT_FALSE(late);
}

// A reporting thread that cannot start (the first or the second of the two):
// no exception leaves Configure, the one started is stopped, and both SDKs
// report on the frame clock instead, with one warning.
TEST_F(AdSdkTest, AWorkerThatCannotStartFallsBackToTheFrameClock) {
  // With 1 no worker ever runs; with 2 the first is already running when the second fails.
  for (int failing : {1, 2}) {
    SCOPED_TRACE("thread " + std::to_string(failing) + " fails");
    AdSdk::Configure({});
    LogCapture log;
    AdSdk::FailWorkerStartForTesting(failing);
    EXPECT_NO_THROW(AdSdk::Configure({.latency = 0.5, .thread = AdSdk::ReportThread::Worker}));
    // Cleared at once, before any check can end the test, so no later Configure inherits the
    // forced failure.
    AdSdk::FailWorkerStartForTesting(0);
    EXPECT_EQ(AdSdk::CurrentSettings().thread, AdSdk::ReportThread::Inline);
    bool initialised = false;
    AdNetwork::Initialize([&] { initialised = true; });
    // The two steps bracket the latency of 0.5: 0.4 is short of it and 0.4 + 0.2 = 0.6 is past it.
    AdSdk::Advance(0.4);
    EXPECT_FALSE(initialised) << "not before its latency on the frame clock";
    AdSdk::Advance(0.2);
    EXPECT_TRUE(initialised);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_NE(log.Lines()[0].text.find("cannot start"), std::string::npos) << log.Lines()[0].text;
  }
}

TEST_F(AdSdkTest, FillRateAndRetriesUntilFilled) {
  // A fixed seed makes the draws repeatable. At fill 0.5 about 100 of 200 loads succeed, and the
  // bounds of 61 to 139 lie more than five standard deviations out.
  AdSdk::Configure({.fill = 0.5, .latency = 0, .seed = 3});
  // Held by pointer so that each ad keeps its address while the vector grows.
  std::vector<std::unique_ptr<AdNetwork::RewardedVideo>> ads;
  int failures = 0;
  for (int i = 0; i < 200; ++i) {
    ads.push_back(std::make_unique<AdNetwork::RewardedVideo>("test-rewarded-unit"));
    ads.back()->LoadFailed().Add([&](const std::string& why) {
      EXPECT_EQ(why, "no fill");
      ++failures;
    });
    ads.back()->Load({});
  }
  // With latency 0 this delivers the first answer to every load without time passing, so each
  // unfilled ad has failed exactly once when `failures` is compared.
  AdSdk::Advance(0);
  int loadedFirstTime = 0;
  for (const auto& ad : ads) loadedFirstTime += ad->IsLoaded();
  EXPECT_GT(loadedFirstTime, 60);
  EXPECT_LT(loadedFirstTime, 140);
  EXPECT_EQ(failures, 200 - loadedFirstTime);
  // 150 seconds in all. Each round of tries at fill 0.5 halves the empty ads on average, so about
  // 100 of them drop below one after seven rounds.
  for (int i = 0; i < 30; ++i) AdSdk::Advance(5);
  for (const auto& ad : ads) EXPECT_TRUE(ad->IsLoaded()) << "a load without fill is tried again";

  AdNetwork::RewardedVideo noUnit("");
  std::string why;
  noUnit.LoadFailed().Add([&](const std::string& w) { why = w; });
  noUnit.Load({});
  AdSdk::Advance(100);
  EXPECT_EQ(why, "invalid ad unit");
  EXPECT_FALSE(noUnit.IsLoaded());
}

TEST_F(AdSdkTest, OneFullScreenAdAtATime) {
  AdSdk::Configure({.latency = 0, .videoSeconds = 4});
  AdNetwork::RewardedVideo first("test-rewarded-unit");
  AdNetwork::RewardedVideo other("test-rewarded-unit");
  std::vector<std::string> events;
  first.Opened().Add([&] { events.push_back("first opened"); });
  first.RewardEarned().Add([&](const AdNetwork::Reward& r) { events.push_back("first earned " + r.type); });
  first.Closed().Add([&] { events.push_back("first closed"); });
  other.ShowFailed().Add([&](const std::string& why) { events.push_back("other failed: " + why); });
  auto listener = std::make_shared<Recorder>();
  VideoNetwork::AddListener(listener);
  VideoNetwork::Initialize("5957786", true);
  first.Load({});
  other.Load({});
  AdSdk::Advance(0);
  AdSdk::Advance(0);  // initialised, then the placements loaded
  ASSERT_TRUE(first.IsLoaded() && other.IsLoaded() && VideoNetwork::IsReady("rewardedVideo"));

  // All three shows are asked for before time moves. The first takes the screen, and the other two
  // are refused although their ads are loaded, even across the two networks.
  first.Show();
  other.Show();
  VideoNetwork::Show("rewardedVideo");
  AdSdk::Advance(0);
  EXPECT_TRUE(other.IsLoaded()) << "a refused show keeps the ad";
  EXPECT_TRUE(VideoNetwork::IsReady("rewardedVideo"));
  // Exactly the configured video length, so the reward and the close both fall due in this step,
  // the reward first.
  AdSdk::Advance(4);
  EXPECT_EQ(events, (std::vector<std::string>{"first opened", "other failed: ad not ready", "first earned coins",
                                              "first closed"}));
  // A refused show gives two calls, the error and then a finish with result 0, and no start
  // between them.
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"ready rewardedVideo", "ready video",
                                                       "error placement not ready: rewardedVideo",
                                                       "finish rewardedVideo 0"}));
  VideoNetwork::RemoveListener(listener);
}
