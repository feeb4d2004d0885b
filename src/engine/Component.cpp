/*
 * Runs a component's routines through a scene and ends them by marking their shared record
 * finished.
 */
#include "engine/Component.h"

#include "engine/Scene.h"

RoutineHandle Component::StartRoutine(Routine routine) {
  auto record = std::make_shared<RoutineRecord>();
  record->handle = routine.Release();
  record->owner = this;
  record->ownerAlive = token_;
  // An empty routine yields a finished record that no scene receives.
  if (!record->handle) {
    record->finished = true;
    return record;
  }
  Scene& scene = object_ && object_->scene() ? *object_->scene() : Scene::Current();
  scene.AddRoutine(record);
  scene.ResumeRoutine(record);
  return record;
}

void Component::StopRoutine(const RoutineHandle& routine) {
  if (!routine || routine->owner != this || routine->finished) return;
  routine->finished = true;
  // A coroutine may be destroyed only while suspended, so one stopping itself is just marked
  // finished.
  if (!routine->running && routine->handle) {
    routine->handle.destroy();
    routine->handle = {};
  }
}

void Component::StopAllRoutines() {
  Scene* scene = Scene::CurrentOrNull();
  if (!scene) return;
  // StopRoutine passes over other owners' records.
  scene->ForEachRoutine([this](const RoutineHandle& r) { StopRoutine(r); });
}
