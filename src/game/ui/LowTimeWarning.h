#pragma once
// A clock that warns when little time is left: its picture turns to the
// alarm colour and its object pulses once a second, in time with the
// seconds, while the clock runs through its last seconds.
#include <string>

#include "engine/Component.h"

class CooldownTimer;
class Image;

class LowTimeWarning : public Component {
 public:
  PP_COMPONENT(LowTimeWarning)
  CooldownTimer* timer = nullptr;
  // The picture that changes colour and its two sprites.
  Image* face = nullptr;
  std::string normalSprite;
  std::string lowSprite;
  // The object that pulses (its scale); may be absent.
  SceneObject* pulseTarget = nullptr;
  float lowSeconds = 10;
  float pulseScale = 0.14f;  // how much larger at the top of a pulse

  // Time is short: the timer has time left, no more than lowSeconds.
  bool IsLow() const;
  void onFrame(float dt) override;
  // Due every frame while it pulses, when its picture is not the one the
  // time asks for, and at the moment a running clock gets low; else never.
  double SecondsToNextFrame(float pixelsPerUnit) const override;
  void VisitRefs(RefVisitor& v) override;

 private:
  float baseScale_ = 0;
  float lastSet_ = 0;  // the scale this set last; another one is a new rest scale (a new layout)
};
