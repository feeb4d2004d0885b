// The `--ads` option's settings string: the parser either refuses it with a
// one-line reason, leaving the settings as they were, or gives settings
// inside the documented bounds, which the simulated networks then run on
// for a few frames (a rewarded video loaded and shown, over and over).
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/AdSdk.h"

namespace {
bool Within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const AdSdk::Settings before{.fill = 0.25, .latency = 7, .videoSeconds = 9, .interstitialSeconds = 11, .seed = 5};
  AdSdk::Settings s = before;
  std::string error;
  if (!AdSdk::ParseSettings(text, s, error)) {
    if (error.empty()) __builtin_trap();
    // Refused: nothing changed.
    if (s.fill != before.fill || s.latency != before.latency || s.videoSeconds != before.videoSeconds ||
        s.interstitialSeconds != before.interstitialSeconds || s.seed != before.seed || s.thread != before.thread ||
        s.video != before.video)
      __builtin_trap();
    return 0;
  }
  if (!Within(s.fill, 0, 1) || !Within(s.latency, 0, AdSdk::kMaxSeconds) ||
      !Within(s.videoSeconds, 0.1, AdSdk::kMaxSeconds) || !Within(s.interstitialSeconds, 0.1, AdSdk::kMaxSeconds))
    __builtin_trap();
  // The frames drive the reports here, whatever thread was asked for.
  s.thread = AdSdk::ReportThread::Inline;
  AdSdk::Configure(s);
  AdNetwork::Initialize([] {});
  auto video = std::make_unique<AdNetwork::RewardedVideo>("fuzz-unit");
  video->Load(AdNetwork::LoadRequest{});
  for (int frame = 0; frame < 240; ++frame) {
    AdSdk::Advance(0.5);
    if (video->IsLoaded() && !AdSdk::FullscreenShown()) video->Show();
  }
  video.reset();
  AdSdk::Configure({});
  return 0;
}
