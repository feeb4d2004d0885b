#include "engine/Visuals.h"

#include "engine/SceneObject.h"

void Button::Click() {
  if (!interactable || !call_ || !sceneObject() || !sceneObject()->activeInHierarchy()) return;
  if (target_ && !target_->IsAlive()) return;
  call_(target_);
}
