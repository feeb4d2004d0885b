/*
 * Forwards readiness and show calls to the ad service that useVideoAdsService selects at the
 * moment of the call; that service's singleton must already exist.
 */
#include "game/ads/RewardAdManager.h"

#include "game/ads/AdsManager.h"
#include "game/ads/VideoAdsService.h"

bool RewardAdManager::CanShowAds() {
  if (useVideoAdsService) return VideoAdsService::Instance()->IsRewardAdLoaded();
  return AdsManager::Instance()->IsRewardAdLoaded();
}

void RewardAdManager::ShowRewardAd(std::function<void(bool)> _callback) {
  if (useVideoAdsService)
    VideoAdsService::Instance()->ShowRewardedVideo(std::move(_callback));
  else
    AdsManager::Instance()->UserChoseToWatchAd(std::move(_callback));
}
