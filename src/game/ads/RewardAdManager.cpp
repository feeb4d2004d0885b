#include "game/ads/RewardAdManager.h"

bool RewardAdManager::CanShowAds() { return false; }

// Nothing is loaded, so nothing is reported: the offer stays open until cancelled.
void RewardAdManager::ShowRewardAd(std::function<void(bool)>) {}
