/*
 * Makes, steps and stops value animations on scene objects. The factories capture the start value
 * and a life token, then hand the shared record to the current scene's tween list. Advance follows
 * the target pointer unchecked, so TargetAlive must be asked first. Each step is computed from the
 * start value, not from the previous step.
 */
#include "engine/Tween.h"

#include <cmath>
#include <numbers>

#include "engine/Scene.h"
#include "engine/Visuals.h"

float Evaluate(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    // Starts slowly: t = 0.5 gives 1 - cos(pi/4), about 0.29.
    case Ease::InSine: return 1.0f - std::cos(t * std::numbers::pi_v<float> / 2.0f);
  }
  return t;
}

bool TweenRecord::TargetAlive() const {
  // The token comes first, so a stale raw pointer is not followed.
  if (targetAlive.expired()) return false;
  if (kind == Kind::Fade) return group && group->IsAlive();
  return object && !object->IsDestroyed();
}

bool TweenRecord::Advance(float dt) {
  elapsed += dt;
  // Frame steps summed in float fall a hair short of the duration.
  const float t = duration <= 0 || elapsed + 1e-5f >= duration ? 1.0f : elapsed / duration;
  // The end bypasses the curve, since rounding in the cosine could miss exactly 1.
  const float e = t >= 1.0f ? 1.0f : Evaluate(ease, t);
  switch (kind) {
    case Kind::MoveLocal: object->localPosition = Vector3::Lerp(from, to, e); break;
    case Kind::Move: object->SetPosition(Vector3::Lerp(from, to, e)); break;
    case Kind::Fade: group->alpha = fromAlpha + (toAlpha - fromAlpha) * e; break;
  }
  return t >= 1.0f;
}

namespace Tween {
namespace {
TweenHandle Add(std::shared_ptr<TweenRecord> t) {
  Scene::Current().AddTween(t);
  return t;
}
}  // namespace

TweenHandle MoveLocal(SceneObject* object, Vector3 to, float duration) {
  auto t = std::make_shared<TweenRecord>();
  t->kind = TweenRecord::Kind::MoveLocal;
  t->object = object;
  t->targetAlive = object->LifeToken();
  t->from = object->localPosition;
  t->to = to;
  t->duration = duration;
  return Add(t);
}

TweenHandle Move(SceneObject* object, Vector3 worldTo, float duration) {
  // MoveLocal has already registered the record; the changes below reach the scene because it
  // shares that record.
  auto t = MoveLocal(object, {}, duration);
  t->kind = TweenRecord::Kind::Move;
  t->from = object->position();
  t->to = worldTo;
  return t;
}

TweenHandle Fade(CanvasGroup* group, float alpha, float duration) {
  auto t = std::make_shared<TweenRecord>();
  t->kind = TweenRecord::Kind::Fade;
  t->group = group;
  // Kill and CountOn match on the object, so a fade records it too.
  t->object = group->sceneObject();
  t->targetAlive = group->LifeToken();
  t->fromAlpha = group->alpha;
  t->toAlpha = alpha;
  t->duration = duration;
  return Add(t);
}

void Kill(SceneObject* object) {
  // Only marks records done, leaving the list itself unchanged.
  for (auto& t : Scene::Current().Tweens())
    if (t->object == object) t->Kill();
}

int CountOn(const SceneObject* object) {
  int n = 0;
  for (auto& t : Scene::Current().Tweens()) n += (t->object == object && !t->done);
  return n;
}
}  // namespace Tween
