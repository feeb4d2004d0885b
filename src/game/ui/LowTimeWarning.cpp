#include "game/ui/LowTimeWarning.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/board/CooldownTimer.h"

bool LowTimeWarning::IsLow() const {
  return timer && timer->currentTime > 0 && timer->currentTime <= lowSeconds;
}

void LowTimeWarning::onFrame(float /*dt*/) {
  const bool low = IsLow();
  if (face) face->sprite = low ? lowSprite : normalSprite;
  if (!pulseTarget) return;
  if (baseScale_ <= 0 || pulseTarget->localScale.x != lastSet_) baseScale_ = pulseTarget->localScale.x;
  float k = 1;
  // The pulse follows the clock, so it stops with the clock: a paused
  // level shows the alarm colour but nothing moves.
  if (low && timer->cooldown) {
    const float frac = timer->currentTime - std::floor(timer->currentTime);
    // Peaks as each second begins, eases back before the next.
    k = 1 + pulseScale * frac * frac;
  }
  const float s = baseScale_ * k;
  pulseTarget->localScale = Vector3(s, s, 1);
  lastSet_ = s;
}

double LowTimeWarning::SecondsToNextFrame(float) const {
  const bool low = IsLow();
  if (face && face->sprite != (low ? lowSprite : normalSprite)) return 0;
  const bool pulsing = low && timer->cooldown;
  if (pulseTarget && baseScale_ > 0 && !pulsing && pulseTarget->localScale.x != baseScale_) return 0;  // settles
  if (!timer || !timer->cooldown) return std::numeric_limits<double>::infinity();
  if (low) return pulseTarget ? 0 : std::numeric_limits<double>::infinity();
  // A little past the moment, so the frame finds the time low.
  return std::max(0.0, static_cast<double>(timer->currentTime) - lowSeconds) + 1e-3;
}

void LowTimeWarning::VisitRefs(RefVisitor& v) {
  v("timer", timer);
  v("face", face, true);
  v("pulseTarget", pulseTarget, true);
}
