#pragma once
// Removes a spawned effect (the hit flash of a removed tile) after a while.
#include "engine/Component.h"

class EffectLifetime : public Component {
 public:
  PP_COMPONENT(EffectLifetime)
  float lifetime = 0.5f;  // seconds from its first frame

  void onStart() override;

 private:
  Routine Expire();
};
