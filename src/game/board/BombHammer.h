#pragma once
// The bomb marker of a tile with its clock, and the striking hammer.
#include <functional>

#include "engine/Component.h"

class CooldownTimer;
class SceneObject;
class HammerAnimation;

class BomItem : public Component {
 public:
  PP_COMPONENT(BomItem)
  // Sits on the marker or below it: hiding the marker stops the clock.
  CooldownTimer* bomTimer = nullptr;

  void SetUpBomb(float _time, float _totalTime, std::function<void()> _endtimeCallback);
  void StartCooldown();
  void StopCooldown();
  void VisitRefs(RefVisitor& v) override;
};

// Plays the strike once its object is shown: the impact at impactTime, the
// end at endTime (seconds from the start).
class HammerAnimation : public Component {
 public:
  PP_COMPONENT(HammerAnimation)
  SceneObject* hitEffect = nullptr;
  std::function<void()> actionHit;
  std::function<void()> onDestroyCallback;
  float impactTime = 0.25f;
  float endTime = 0.5f;

  void SetHitCallback(std::function<void()> _hitcallback, std::function<void()> _destroyCallback);
  void OnHitItem();
  void OnFinishHit();
  void onStart() override;
  void VisitRefs(RefVisitor& v) override { v("hitEffect", hitEffect, true); }

 private:
  Routine Swing();
};

class HammerItem : public Component {
 public:
  PP_COMPONENT(HammerItem)
  HammerAnimation* hammerAnim = nullptr;

  void SetHitCallback(std::function<void()> _hitcallback);
  void DestroyItem();
  void VisitRefs(RefVisitor& v) override { v("hammerAnim", hammerAnim); }
};
