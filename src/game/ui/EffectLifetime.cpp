/*
 * Destroys its own scene object once lifetime seconds have passed since onStart.
 */
#include "game/ui/EffectLifetime.h"

#include "engine/Scene.h"

void EffectLifetime::onStart() { StartRoutine(Expire()); }

Routine EffectLifetime::Expire() {
  co_await WaitSeconds(lifetime);
  Destroy(sceneObject());
}
