#include "game/ads/AdsManager.h"

// No SDK initialises here (isInit stays false), so a show request is only
// remembered; the SDK's readiness is what would put the banner on screen.
void AdsManager::ShowBanner() { isCallShowBanner = true; }

void AdsManager::HideBanner() {
  isCallShowBanner = false;
  showBanner = false;
}

void AdsManager::RequestInterstitial() { interstitialAd = std::make_shared<InterstitialAd>(); }

void AdsManager::ShowInterstitial() {
  if (interstitialAd && interstitialAd->IsLoaded()) interstitialAd->Show();
}
