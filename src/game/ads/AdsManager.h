#pragma once
// Banner and interstitial of the first ad SDK, as far as the level flow uses
// them. Without an SDK behind it nothing loads: the banner calls only record
// the game's wish and an interstitial that is not loaded is never shown.
#include <memory>

#include "game/flow/Singleton.h"

// One interstitial, requested afresh for each level.
struct InterstitialAd {
  bool loaded = false;  // set by the SDK when the ad arrived
  int shownCount = 0;
  bool IsLoaded() const { return loaded; }
  void Show() { ++shownCount; }
};

class AdsManager : public Singleton<AdsManager> {
 public:
  PP_COMPONENT(AdsManager)

  bool isCallShowBanner = false;
  bool showBanner = false;
  std::shared_ptr<InterstitialAd> interstitialAd;

  void ShowBanner();
  void HideBanner();
  void RequestInterstitial();
  void ShowInterstitial();
};
