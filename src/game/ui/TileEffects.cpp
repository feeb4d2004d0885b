/*
 * Drives the board's small motions from the frame loop. The shake and the fade are coroutines that
 * wait a frame, add that frame's time and set the next value, while the pulse and the frame fit
 * work in onFrame. The shake keeps its rest position across restarts, so Play must set it before
 * starting the routine.
 */
#include "game/ui/TileEffects.h"

#include <cmath>
#include <numbers>

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/board/GameGridManager.h"

void TileShake::Play() {
  // A second failure during a shake restarts it from the rest position.
  if (playing_)
    StopAllRoutines();
  else
    rest_ = sceneObject()->localPosition.x;
  sceneObject()->localPosition.x = rest_;
  StartRoutine(Shake());
}

Routine TileShake::Shake() {
  playing_ = true;
  SceneObject* o = sceneObject();
  for (float t = 0; t < duration;) {
    const float k = 1 - t / duration;
    // Four full swings that die out evenly: at t = 0.015 of 0.24 the sine is 1 and k is 0.9375, so
    // an amplitude of 7 gives about 6.6.
    o->localPosition.x = rest_ + amplitude * k * std::sin(t / duration * 4 * 2 * std::numbers::pi_v<float>);
    co_await NextFrame();
    t += Scene::Current().DeltaTime();
  }
  o->localPosition.x = rest_;
  playing_ = false;
}

void Pulse::onFrame(float dt) {
  if (!group || period <= 0) return;
  phase_ = std::fmod(phase_ + dt / period, 1.0f);
  const float wave = 0.5f - 0.5f * std::cos(phase_ * 2 * std::numbers::pi_v<float>);
  // Alpha runs from 1 at phase 0 down to low at phase 0.5 and back.
  group->alpha = 1 - (1 - low) * wave;
}

double Pulse::SecondsToNextFrame(float) const {
  return group && period > 0 ? 0 : std::numeric_limits<double>::infinity();
}

Routine FadeOut::Run() {
  co_await WaitSeconds(hold);
  for (float t = 0; t < duration;) {
    if (group) group->alpha = 1 - t / duration;
    co_await NextFrame();
    t += Scene::Current().DeltaTime();
  }
  Destroy(sceneObject());
}

void Pulse::VisitRefs(RefVisitor& v) { v("group", group); }
void FadeOut::VisitRefs(RefVisitor& v) { v("group", group); }

void BoardFrame::onFrame(float) {
  // The map counts a border cell on each side, so a width of 10 with margin 0.35 fits 8.7 cells.
  if (!grid || grid->nodeW <= 0 || grid->mapData.width < 3 || grid->mapData.height < 3) return;
  const float w = (static_cast<float>(grid->mapData.width - 2) + 2 * margin) * grid->nodeW;
  const float h = (static_cast<float>(grid->mapData.height - 2) + 2 * margin) * grid->nodeH;
  if (w == fittedW_ && h == fittedH_) return;
  fittedW_ = w;
  fittedH_ = h;
  sceneObject()->size = Vector2(w, h);
}

void BoardFrame::VisitRefs(RefVisitor& v) { v("grid", grid); }
