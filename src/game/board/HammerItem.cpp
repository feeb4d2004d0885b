/*
 * Times a hammer's swing: the hit callback runs at impactTime, and at endTime the finish callback
 * destroys the item's scene object.
 */
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "game/board/BombHammer.h"

void HammerItem::SetHitCallback(std::function<void()> _hitcallback) {
  // The lambda holds this, so the item must still exist when the swing ends.
  if (hammerAnim) hammerAnim->SetHitCallback(std::move(_hitcallback), [this] { DestroyItem(); });
}

void HammerItem::DestroyItem() { Destroy(sceneObject()); }

void HammerAnimation::SetHitCallback(std::function<void()> _hitcallback, std::function<void()> _destroyCallback) {
  actionHit = std::move(_hitcallback);
  onDestroyCallback = std::move(_destroyCallback);
}

void HammerAnimation::OnHitItem() {
  if (actionHit) actionHit();
  if (hitEffect) hitEffect->SetActive(true);
}

void HammerAnimation::OnFinishHit() {
  if (onDestroyCallback) onDestroyCallback();
}

void HammerAnimation::onStart() { StartRoutine(Swing()); }

Routine HammerAnimation::Swing() {
  co_await WaitSeconds(impactTime);
  OnHitItem();
  // Waits only the remainder: impact at 0.4 and end at 1.0 leave 0.6 seconds.
  co_await WaitSeconds(endTime - impactTime);
  OnFinishHit();
}
