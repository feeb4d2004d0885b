/*
 * Each showing restarts a routine that eases the panel's scale, and its alpha where it has a
 * CanvasGroup, by the scene's frame time.
 */
#include "game/ui/PopupIntro.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"

void PopupIntro::onShown() {
  if (!panel) return;
  StopAllRoutines();
  StartRoutine(Play());
}

Routine PopupIntro::Play() {
  CanvasGroup* group = panel->GetComponent<CanvasGroup>();
  for (float t = 0;;) {
    // A zero duration never reaches the division: 0 >= 0 gives k = 1, so the panel stands at full
    // size at once.
    const float k = t >= duration ? 1.0f : t / duration;
    // Ease out: quick at first, settling at full size.
    const float e = 1 - (1 - k) * (1 - k);
    const float s = 0.9f + 0.1f * e;
    panel->localScale = Vector3(s, s, 1);
    if (group) group->alpha = e;
    if (k >= 1) co_return;
    co_await NextFrame();
    t += Scene::Current().DeltaTime();
  }
}
