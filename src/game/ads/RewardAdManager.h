#pragma once
// The one entry point for rewarded videos: picks which SDK serves them.
// Outcomes reach the callback on the main thread. (Tests put a scripted
// provider in its place, hence the virtual operations.)
#include <functional>

#include "game/flow/Singleton.h"

class RewardAdManager : public Singleton<RewardAdManager> {
 public:
  ~RewardAdManager() override = default;
  PP_COMPONENT(RewardAdManager)

  bool useVideoAdsService = false;  // true: the second SDK; false: the first

  virtual bool CanShowAds();
  // Reports each outcome of the video to _callback (true: reward earned).
  virtual void ShowRewardAd(std::function<void(bool)> _callback);
  bool IsUseVideoAdsService() const { return useVideoAdsService; }
};
