/*
 * Handles an object's place in the tree and its transform. Each object is owned by its parent's
 * child list or, for a root, by the scene's root list, and Siblings picks the right one for every
 * reordering or move. Changes that affect which components run are reported to the scene, which
 * also runs the creation hooks when an object becomes active. World values are not stored but
 * computed through the parents on each call.
 */
#include "engine/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Scene.h"

SceneObject::SceneObject(std::string name_) : name(std::move(name_)) {}
SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_ || o->destroyed_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  if (scene_) scene_->TreeChanged();
  // Under an inactive parent nothing is shown yet; the hooks run when that parent is activated.
  if (active && scene_ && activeInHierarchy()) scene_->OnBecameActive(this);
}

std::vector<std::unique_ptr<SceneObject>>& SceneObject::Siblings() {
  return parent_ ? parent_->children_ : scene_->RootList();
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  if (scene_) scene_->TreeChanged();
  // On an inactive object the hooks wait until it becomes active.
  if (scene_ && activeInHierarchy()) scene_->RunCreationHooks(raw);
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this) return;
  // Read before the move, while the old parent still applies. Only the position can be kept; world
  // rotation and scale follow the new parent.
  const Vector3 world = position();
  std::vector<std::unique_ptr<SceneObject>>& from = Siblings();
  auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
  // Holds ownership between the two lists; erasing the entry without this would delete the object.
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  const bool wasActive = activeInHierarchy();
  parent_ = newParent;
  (parent_ ? parent_->children_ : scene_->RootList()).push_back(std::move(self));
  scene_->TreeChanged();
  if (worldPositionStays) SetPosition(world);
  if (!wasActive && activeInHierarchy()) scene_->OnBecameActive(this);
}

int SceneObject::GetSiblingIndex() const {
  const auto& list = const_cast<SceneObject*>(this)->Siblings();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void SceneObject::SetSiblingIndex(int index) {
  auto& list = Siblings();
  const int current = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (current < 0 || current == index) return;
  auto self = std::move(list[current]);
  // index is the final position: moving A to 2 in [A, B, C] leaves [B, C], and inserting at 2
  // gives [B, C, A].
  list.erase(list.begin() + current);
  list.insert(list.begin() + index, std::move(self));
  scene_->TreeChanged();
}

void SceneObject::SetAsLastSibling() {
  auto& list = Siblings();
  SetSiblingIndex(static_cast<int>(list.size()) - 1);
}
void SceneObject::SetAsFirstSibling() { SetSiblingIndex(0); }

// Takes the first live child with a matching name at each step and does not go back to try a
// namesake. An empty path gives nullptr, not the object itself.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* o = this;
  while (!path.empty() && o) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (auto& c : o->children_)
      if (c->name == part && !c->destroyed_) {
        next = c.get();
        break;
      }
    o = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(o == this ? nullptr : o);
}

namespace {
Vector3 Rotate(Vector3 p, float degrees) {
  if (degrees == 0) return p;
  const float r = degrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}
}  // namespace

Vector3 SceneObject::TransformPoint(Vector3 p) const {
  // Scale, then rotation, then offset: (1, 0) with scale 2, 90 degrees and position (5, 0) becomes
  // (2, 0), (0, 2) and finally (5, 2).
  Vector3 inParent = Rotate({p.x * localScale.x, p.y * localScale.y, p.z * localScale.z}, localRotation) + localPosition;
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 SceneObject::InverseTransformPoint(Vector3 world) const {
  // Undoes TransformPoint in reverse order, starting from the outermost parent.
  Vector3 q = (parent_ ? parent_->InverseTransformPoint(world) : world) - localPosition;
  q = Rotate(q, -localRotation);
  // An axis scaled to 0 cannot be inverted, so it yields 0 instead of infinity or NaN.
  auto div = [](float a, float b) { return b == 0 ? 0 : a / b; };
  return {div(q.x, localScale.x), div(q.y, localScale.y), div(q.z, localScale.z)};
}

Vector3 SceneObject::position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

void SceneObject::SetPosition(Vector3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Vector3 SceneObject::lossyScale() const {
  Vector3 s = localScale;
  for (const SceneObject* o = parent_; o; o = o->parent_) s = {s.x * o->localScale.x, s.y * o->localScale.y, s.z * o->localScale.z};
  return s;
}

// Angles simply add up, as every rotation is around z.
float SceneObject::worldRotation() const {
  float r = localRotation;
  for (const SceneObject* o = parent_; o; o = o->parent_) r += o->localRotation;
  return r;
}
