/*
 * Suspending a routine only records what it waits for: each await_suspend stores a RoutineWait in
 * the promise, and Scene reads it to decide when to resume. The coroutine frame is destroyed by
 * whichever Routine or RoutineRecord still holds the handle.
 */
#include "engine/Routine.h"

#include "engine/Component.h"
#include "engine/Scene.h"

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

RoutineRecord::~RoutineRecord() {
  if (handle) handle.destroy();
}

// The token is tested first, so owner is not dereferenced once its component is gone.
bool RoutineRecord::OwnerAlive() const { return !ownerAlive.expired() && owner && owner->IsAlive(); }

namespace {
void SetWait(Routine::Handle h, RoutineWait::Kind kind, double until = 0) {
  Scene& scene = Scene::Current();
  h.promise().wait = RoutineWait{kind, until, scene.FrameCount(), nullptr};
}
}  // namespace

void WaitSeconds::await_suspend(Routine::Handle h) const {
  SetWait(h, RoutineWait::Kind::Seconds, Scene::Current().Time() + seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const { SetWait(h, RoutineWait::Kind::Frame); }
void EndOfFrame::await_suspend(Routine::Handle h) const { SetWait(h, RoutineWait::Kind::EndOfFrame); }
void RoutineAwaiter::await_suspend(Routine::Handle h) const {
  SetWait(h, RoutineWait::Kind::Routine);
  // SetWait replaces the whole wait, so awaited must be set after it.
  h.promise().wait.awaited = awaited;
}
