#pragma once
// The first ad SDK's banner, interstitial and rewarded video. Every SDK
// report is relayed to the main thread, where the Handle... operations run.
#include <functional>
#include <memory>
#include <string>

#include "engine/AdSdk.h"
#include "game/flow/Singleton.h"

class AdsManager : public Singleton<AdsManager> {
 public:
  PP_COMPONENT(AdsManager)

  AdSdk::BannerPosition bannerPosition = AdSdk::BannerPosition::Top;
  bool isDebug = false;
  bool isBannerRequested = false;
  bool isBannerLoaded = false;
  bool showBanner = false;
  std::string bannerId;
  std::string interstitialId;
  std::string rewardAdsId;
  std::shared_ptr<AdNetwork::Banner> bannerView;
  std::shared_ptr<AdNetwork::Interstitial> interstitialAd;
  bool IsTest = false;
  std::string TestBanner = "test-banner-unit";
  std::string TestInsterstitial = "test-interstitial-unit";
  std::string Android_Banner;
  std::string Android_Interstitial;
  std::string iOS_Banner;
  std::string iOS_Interstitial;
  std::string iOS_rewardAdsId;
  std::string android_rewardAdsId;
  bool isInit = false;
  bool isCallShowBanner = false;
  std::shared_ptr<AdNetwork::RewardedVideo> rewardedAd;
  std::function<void(bool)> rewardAdsCallback;

  void onStart() override;

  void ShowBanner();
  void HideBanner();
  void RequestBanner();
  void RequestInterstitial();
  void ShowInterstitial();
  bool IsRewardAdLoaded() const;
  void UserChoseToWatchAd(std::function<void(bool)> callback);
  void ShowDebug(const std::string& s) const;

  void HandleOnBannerAdLoaded();
  void HandleOnInterstitialAdClosed();
  void HandleRewardedAdLoaded();
  void HandleUserEarnedReward(const AdNetwork::Reward& reward);
  void HandleRewardedAdClosed();

 private:
  void OnInitComplete();
  void CreateBanner();
  void CreateRewardedAd(const std::string& unitId);
  // The SDK reports on its own thread: hand each report to the main thread.
  template <class... Args>
  std::function<void(Args...)> OnMain(void (AdsManager::*op)(Args...));

  int bannerLoadedSubscription_ = 0;
  int interstitialClosedSubscription_ = 0;
};
