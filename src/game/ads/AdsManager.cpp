/*
 * Runs the banner, interstitial and rewarded video of one ad SDK. onStart chooses the unit ids and
 * initialises the SDK, and ShowBanner only notes the wish until OnInitComplete has run.
 * isCallShowBanner holds the latest wish and showBanner what is on display; the init and load
 * reports bring the second in line with the first.
 */
#include "game/ads/AdsManager.h"

#include <charconv>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Platform.h"
#include "game/ads/RewardAdManager.h"

template <class... Args>
std::function<void(Args...)> AdsManager::OnMain(void (AdsManager::*op)(Args...)) {
  // The lambda holds a bare this, which is why the life token goes along with it.
  return MainThreadQueue::Relay<Args...>(LifeToken(), [this, op](Args... args) { (this->*op)(args...); });
}

void AdsManager::onStart() {
  isInit = false;
  isBannerRequested = false;
  isBannerLoaded = false;
  if (IsTest) {
    bannerId = TestBanner;
    interstitialId = TestInsterstitial;
  } else if (Platform::RunningPlatform() == Platform::kAndroidPlatform) {
    bannerId = Android_Banner;
    interstitialId = Android_Interstitial;
    rewardAdsId = android_rewardAdsId;
  } else if (Platform::RunningPlatform() == Platform::kIOSPlatform) {
    bannerId = iOS_Banner;
    interstitialId = iOS_Interstitial;
    rewardAdsId = iOS_rewardAdsId;
  } else {
    ShowDebug("Platform not support");
  }
  AdNetwork::Initialize(OnMain(&AdsManager::OnInitComplete));
}

void AdsManager::OnInitComplete() {
  const RewardAdManager* reward = RewardAdManager::Instance();
  // Without this call rewardedAd stays null and IsRewardAdLoaded answers false.
  if (reward && !reward->useVideoAdsService) CreateRewardedAd(rewardAdsId);
  isInit = true;
  // The game's latest wish before the SDK was ready decides: a hide made
  // then (Play tapped at once) keeps the banner away from the level.
  if (isCallShowBanner) ShowBanner();
}

void AdsManager::ShowBanner() {
  // Noted before the early returns, so that a wish made during init or loading is still met when
  // the report arrives.
  isCallShowBanner = true;
  if (showBanner || !isInit) return;
  if (isBannerLoaded) {
    showBanner = true;
    bannerView->Show();
    return;
  }
  // A load is under way; HandleOnBannerAdLoaded will go by the wish.
  if (isBannerRequested) return;
  isBannerLoaded = false;
  showBanner = false;
  CreateBanner();
}

void AdsManager::CreateBanner() {
  bannerView = std::make_shared<AdNetwork::Banner>(bannerId, AdNetwork::BannerSize::Standard(), bannerPosition);
  // Subscribed before Load, so that a quick report is not missed.
  bannerLoadedSubscription_ = bannerView->Loaded().Add(OnMain(&AdsManager::HandleOnBannerAdLoaded));
  bannerView->Load(AdNetwork::LoadRequest{});
  isBannerRequested = true;
}

void AdsManager::HandleOnBannerAdLoaded() {
  isBannerLoaded = true;
  showBanner = true;
  if (bannerView) bannerView->Loaded().Remove(bannerLoadedSubscription_);
  // A loaded banner counts as on display, so it must be hidden if the wish changed meanwhile.
  // Show, then hide during loading: the report sets showBanner, finds no wish, hides the banner
  // and clears showBanner again.
  if (!isCallShowBanner) {
    if (bannerView) bannerView->Hide();
    showBanner = false;
  }
}

void AdsManager::HideBanner() {
  isCallShowBanner = false;
  // During loading showBanner is false, so only the wish changes here and the load report does the
  // hiding.
  if (showBanner && isBannerLoaded) {
    bannerView->Hide();
    showBanner = false;
  }
}

// A first request only loads: it sets no wish, so the banner stays hidden unless ShowBanner was
// called too. A later request shows it.
void AdsManager::RequestBanner() {
  if (isBannerRequested)
    ShowBanner();
  else
    CreateBanner();
}

void AdsManager::RequestInterstitial() {
  interstitialAd = std::make_shared<AdNetwork::Interstitial>(interstitialId);
  interstitialAd->Load(AdNetwork::LoadRequest{});
  // A closed report that arrives after the next level start replaced this
  // interstitial is about the old one: it leaves the new one alone.
  std::weak_ptr<AdNetwork::Interstitial> ad = interstitialAd;
  // The closed event belongs to the ad itself; a shared pointer in its handler would keep the ad
  // alive.
  interstitialClosedSubscription_ = interstitialAd->Closed().Add(
      MainThreadQueue::Relay<>(LifeToken(), [this, ad] {
        // An expired pointer locks to null, which would equal an empty interstitialAd; hence the
        // first test.
        if (!ad.expired() && ad.lock() == interstitialAd) HandleOnInterstitialAdClosed();
      }));
}

void AdsManager::ShowInterstitial() {
  if (interstitialAd && interstitialAd->IsLoaded()) interstitialAd->Show();
}

void AdsManager::HandleOnInterstitialAdClosed() {
  if (!interstitialAd) return;
  interstitialAd->Closed().Remove(interstitialClosedSubscription_);
  interstitialAd->Destroy();
  interstitialAd.reset();
}

void AdsManager::CreateRewardedAd(const std::string& unitId) {
  rewardedAd = std::make_shared<AdNetwork::RewardedVideo>(unitId);
  rewardedAd->Loaded().Add(OnMain(&AdsManager::HandleRewardedAdLoaded));
  rewardedAd->RewardEarned().Add(OnMain(&AdsManager::HandleUserEarnedReward));
  rewardedAd->Closed().Add(OnMain(&AdsManager::HandleRewardedAdClosed));
  rewardedAd->Load(AdNetwork::LoadRequest{});
}

bool AdsManager::IsRewardAdLoaded() const { return rewardedAd && rewardedAd->IsLoaded(); }

// Ask IsRewardAdLoaded first: the callback is run by the reward and closed reports, not from here.
void AdsManager::UserChoseToWatchAd(std::function<void(bool)> callback) {
  rewardAdsCallback = std::move(callback);
  if (rewardedAd && rewardedAd->IsLoaded()) rewardedAd->Show();
}

void AdsManager::HandleRewardedAdLoaded() { Log::Info("HandleRewardedAdLoaded event received"); }

void AdsManager::HandleUserEarnedReward(const AdNetwork::Reward& reward) {
  // Shortest decimal that reads back the same, never exponent form (a
  // million is "1000000", not "1e+06"); 512 chars hold any double this way.
  char amount[512];
  // to_chars writes no terminating zero, so the string is built from its end pointer.
  const auto end = std::to_chars(amount, amount + sizeof amount, reward.amount, std::chars_format::fixed).ptr;
  Log::Info("HandleRewardedAdRewarded event received for " + std::string(amount, end) + " " + reward.type);
  // The callback stays set, so one video can report true here and false when it closes.
  if (rewardAdsCallback) rewardAdsCallback(true);
}

void AdsManager::HandleRewardedAdClosed() {
  Log::Info("HandleRewardedAdClosed event received");
  if (rewardAdsCallback) rewardAdsCallback(false);
}

void AdsManager::ShowDebug(const std::string& s) const {
  if (isDebug) Log::Info(s);
}
