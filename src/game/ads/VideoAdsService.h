#pragma once
// Rewarded video through the second ad SDK. Its listener reports are relayed
// to the main thread, where the On... operations run.
#include <functional>
#include <memory>
#include <string>

#include "engine/AdSdk.h"
#include "game/flow/Singleton.h"

class VideoAdsService : public Singleton<VideoAdsService> {
 public:
  PP_COMPONENT(VideoAdsService)
  VideoAdsService() = default;
  // A copy registers its own listener when it starts.
  VideoAdsService(const VideoAdsService& o)
      : Singleton(o), gameId(o.gameId), mySurfacingId(o.mySurfacingId), testMode(o.testMode) {}

  std::string gameId = "5957786";
  std::string mySurfacingId = "rewardedVideo";
  bool testMode = true;
  std::function<void(bool)> callbackVideo;

  void onStart() override;
  void onRemoved() override;

  bool IsRewardAdLoaded() const;
  void ShowRewardedVideo(std::function<void(bool)> _callback);

  void OnAdsReady(const std::string& surfacingId);
  void OnAdsDidError(const std::string& message);
  void OnAdsDidStart(const std::string& surfacingId);
  void OnAdsDidFinish(const std::string& surfacingId, VideoNetwork::ShowResult result);

 private:
  std::shared_ptr<VideoNetwork::Listener> listener_;
};
