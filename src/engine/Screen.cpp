#include "engine/Screen.h"

#include <algorithm>
#include <cmath>

namespace {
int gWidth = 1080;
int gHeight = 1920;
Screen::Insets gInsets;

float Bounded(float v, float limit) { return std::isfinite(v) ? std::clamp(v, 0.0f, std::max(limit, 0.0f)) : 0.0f; }
}  // namespace

int Screen::Width() { return gWidth; }
int Screen::Height() { return gHeight; }

void Screen::SetSize(int width, int height) {
  // A minimised window reports 0: keep the last real size.
  if (width <= 0 || height <= 0) return;
  gWidth = width;
  gHeight = height;
}

Screen::Insets Screen::SafeInsets() { return gInsets; }

void Screen::SetSafeInsets(Insets pixels) {
  // Insets come from the page (or a device) and may be anything.
  constexpr float kLimit = 1 << 14;
  gInsets = {Bounded(pixels.top, kLimit), Bounded(pixels.bottom, kLimit), Bounded(pixels.left, kLimit),
             Bounded(pixels.right, kLimit)};
}

float Screen::CanvasHeightFor(float width, float height) {
  if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return kReferenceHeight;
  const float h = std::round(kCanvasWidth * height / width);
  return std::clamp(h, kMinCanvasHeight, kMaxCanvasHeight);
}
