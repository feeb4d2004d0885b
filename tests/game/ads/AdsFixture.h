#pragma once
// The whole game scene with both ad SDKs reporting on the frames (a virtual
// clock moved on by each Tick): initialisation and every load take
// `latency` seconds, a rewarded video `videoSeconds`.
#include <vector>

#include "content/GameSceneFixture.h"
#include "engine/AdSdk.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RewardAdManager.h"
#include "game/ads/VideoAdsService.h"

class AdsTest : public GameSceneTest {
 protected:
  void TearDown() override {
    GameSceneTest::TearDown();
    AdSdk::Configure({});  // no worker outlives the test
  }
  // Restarts the SDKs with these settings and builds a fresh scene; its
  // managers start on the first Tick.
  void Restart(AdSdk::Settings s) {
    AdSdk::Configure(s);
    Build();
  }
  AdsManager& ads() { return *game_->ads; }
  RewardAdManager& rewardAds() { return *game_->rewardAds; }
  VideoAdsService& videoAds() { return *game_->videoAds; }

  // A callback that records every outcome it gets.
  std::function<void(bool)> Recorder() {
    return [this](bool success) { outcomes.push_back(success); };
  }
  std::vector<bool> outcomes;
};
