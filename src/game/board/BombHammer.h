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

class HammerAnimation : public Component {
 public:
  PP_COMPONENT(HammerAnimation)
  SceneObject* hitEffect = nullptr;
  std::function<void()> actionHit;
  std::function<void()> onDestroyCallback;

  void SetHitCallback(std::function<void()> _hitcallback, std::function<void()> _destroyCallback);
  void OnHitItem();
  void OnFinishHit();
  void VisitRefs(RefVisitor& v) override { v("hitEffect", hitEffect, true); }
};

class HammerItem : public Component {
 public:
  PP_COMPONENT(HammerItem)
  HammerAnimation* hammerAnim = nullptr;

  void SetHitCallback(std::function<void()> _hitcallback);
  void DestroyItem();
  void VisitRefs(RefVisitor& v) override { v("hammerAnim", hammerAnim); }
};
