#pragma once
// The placeholders the simulated ad networks show, drawn over everything and
// plainly marked as advertisements: the banner strip at its position, the
// interstitial over the whole screen with a close button, and the rewarded
// video with its countdown and a close button (closing it early earns
// nothing). Each frame they follow what the networks have on screen; the
// close buttons go to the network, as a tap on a real ad would.
#include <limits>
#include <string>

#include "engine/AdSdk.h"
#include "engine/Component.h"
#include "engine/Vec.h"

class Scene;

class Text;
class Image;

class AdOverlay : public Component {
 public:
  PP_COMPONENT(AdOverlay)

  SceneObject* banner = nullptr;
  Text* bannerCaption = nullptr;
  SceneObject* interstitial = nullptr;
  Text* interstitialCaption = nullptr;
  Text* interstitialCountdown = nullptr;
  SceneObject* video = nullptr;
  Text* videoCaption = nullptr;
  Text* videoCountdown = nullptr;
  Image* videoProgress = nullptr;

  void onStart() override { Refresh(); }
  void onFrame(float) override { Refresh(); }
  // A full-screen ad counts down; a banner stays as it is until a report.
  double SecondsToNextFrame(float) const override {
    return now_.fullscreen != AdSdk::FullscreenKind::None ? 0 : std::numeric_limits<double>::infinity();
  }
  // Shows what the networks have on screen now.
  void Refresh();
  void OnClickClose();
  void VisitRefs(RefVisitor& v) override;

  // Where a banner of that position sits on the 1080 x 1920 canvas.
  static Vector3 BannerPlace(AdSdk::BannerPosition position);
  static constexpr float kBannerWidth = 960, kBannerHeight = 150;  // the standard banner at 3x

 private:
  // What the last frame showed: texts change only when it does, so an
  // unchanging frame allocates nothing.
  AdSdk::ScreenState now_, shown_;
  int shownSeconds_ = -1;
};

// The overlay as a root of its own: build it after everything else, so it is
// drawn on top of the canvas and takes the taps it covers.
AdOverlay* BuildAdOverlay(Scene& scene);
