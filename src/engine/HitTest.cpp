/*
 * Walks the scene tree depth first in drawing order and lets each later match overwrite the
 * earlier one, so what is left at the end is the topmost hit.
 */
#include "engine/HitTest.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"

namespace {
bool Clips(const SceneObject& o) { return o.GetComponent<RectMask>() || o.GetComponent<ScrollView>(); }

bool Takes(const Button& b) { return b.TakesTaps(); }
bool Takes(const ScrollView&) { return true; }

template <class T>
void Hit(const SceneObject* o, Vector3 world, T*& found) {
  if (!o->activeSelf() || o->IsDestroyed()) return;
  const bool inside = HitInside(*o, world);
  // A miss cuts off the subtree only under a mask or scroll view. Children of a plain object may
  // stick out of its rectangle, so they are still tested.
  if (!inside && Clips(*o)) return;
  if (inside)
    if (T* t = o->GetComponent<T>(); t && Takes(*t)) found = t;
  for (size_t i = 0; i < o->ChildCount(); ++i) Hit(o->Child(i), world, found);
}

template <class T>
T* TopAt(const Scene& scene, Vector3 world) {
  T* found = nullptr;
  for (size_t i = 0; i < scene.RootCount(); ++i) Hit(scene.Root(i), world, found);
  return found;
}
}  // namespace

bool HitInside(const SceneObject& o, Vector3 world) {
  const Vector3 p = o.InverseTransformPoint(world);
  // The pivot is the origin of local space: a width of 100 with pivot.x 0.5 gives left = -50 and a
  // right edge at 50, both edges included.
  const float left = -o.pivot.x * o.size.x, bottom = -o.pivot.y * o.size.y;
  return p.x >= left && p.x <= left + o.size.x && p.y >= bottom && p.y <= bottom + o.size.y;
}

Button* TopButtonAt(const Scene& scene, Vector3 world) { return TopAt<Button>(scene, world); }
ScrollView* TopScrollViewAt(const Scene& scene, Vector3 world) { return TopAt<ScrollView>(scene, world); }
