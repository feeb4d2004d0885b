/*
 * Offers one rewarded video placement and keeps a single callback for its outcome. Reports enter
 * through Relay on whatever thread the SDK uses, are queued for the main thread and there reach
 * the On... methods, of which OnAdsDidFinish answers the callback. onStart and onRemoved bracket
 * the time the listener is registered.
 */
#include "game/ads/VideoAdsService.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

namespace {
// What the SDK holds: it posts every call to the main thread, where the
// service handles it while it lives.
class Relay : public VideoNetwork::Listener {
 public:
  Relay(VideoAdsService* service, std::weak_ptr<void> life) : service_(service), life_(std::move(life)) {}
  void PlacementReady(const std::string& placementId) override {
    // Captured by value, since the reference need not outlast the SDK's call.
    Post([placementId](VideoAdsService& s) { s.OnAdsReady(placementId); });
  }
  void Error(const std::string& message) override {
    Post([message](VideoAdsService& s) { s.OnAdsDidError(message); });
  }
  void Started(const std::string& placementId) override {
    Post([placementId](VideoAdsService& s) { s.OnAdsDidStart(placementId); });
  }
  void Ended(const std::string& placementId, VideoNetwork::ShowResult result) override {
    Post([placementId, result](VideoAdsService& s) { s.OnAdsDidFinish(placementId, result); });
  }

 private:
  template <class F>
  void Post(F call) {
    // Copies of the members are captured instead of this, so a queued call does not depend on the
    // Relay still existing.
    MainThreadQueue::Post([service = service_, life = life_, call = std::move(call)] {
      // Checked when the call runs, not when it is posted: the service may go in between.
      if (!life.expired()) call(*service);
    });
  }
  VideoAdsService* const service_;
  const std::weak_ptr<void> life_;
};
}  // namespace

void VideoAdsService::onStart() {
  listener_ = std::make_shared<Relay>(this, LifeToken());
  // Registered before Initialize, so that early reports find the listener.
  VideoNetwork::AddListener(listener_);
  VideoNetwork::Initialize(gameId, testMode);
}

void VideoAdsService::onRemoved() {
  if (listener_) VideoNetwork::RemoveListener(listener_);
  listener_.reset();
}

bool VideoAdsService::IsRewardAdLoaded() const { return VideoNetwork::IsReady(mySurfacingId); }

void VideoAdsService::ShowRewardedVideo(std::function<void(bool)> _callback) {
  // Stored before Show, as the end report reads it; it replaces the callback of an earlier video.
  callbackVideo = std::move(_callback);
  if (VideoNetwork::IsReady(mySurfacingId)) {
    VideoNetwork::Show(mySurfacingId);
    return;
  }
  Log::Info("Rewarded video is not ready at the moment! Please try again later!");
  // This answer comes at once, before ShowRewardedVideo returns.
  if (callbackVideo) callbackVideo(false);
}

// Readiness is asked for when a video is offered; nothing to keep here.
void VideoAdsService::OnAdsReady(const std::string& /*surfacingId*/) {}

void VideoAdsService::OnAdsDidError(const std::string& /*message*/) {}

void VideoAdsService::OnAdsDidStart(const std::string& /*surfacingId*/) {}

void VideoAdsService::OnAdsDidFinish(const std::string& /*surfacingId*/, VideoNetwork::ShowResult result) {
  if (result == VideoNetwork::ShowResult::Failed) Log::Warning("The ad did not finish due to an error.");
  // Only Finished earns the reward; every other result reports false.
  if (callbackVideo) callbackVideo(result == VideoNetwork::ShowResult::Finished);
}
