#pragma once
// The one door to rewarded videos: is one ready, and show it. Without a
// provider behind it no video is ever ready.
#include <functional>

#include "game/flow/Singleton.h"

class RewardAdManager : public Singleton<RewardAdManager> {
 public:
  ~RewardAdManager() override = default;
  PP_COMPONENT(RewardAdManager)

  virtual bool CanShowAds();
  // Reports each outcome of the video to _callback (true: reward earned).
  virtual void ShowRewardAd(std::function<void(bool)> _callback);
};
