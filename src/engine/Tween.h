#pragma once
// Value animations of scene objects: local move, world move, canvas-group
// fade. The start value is taken when the tween is made; a tween whose target
// is destroyed is dropped silently, without its completion callback.
//
//   Tween::MoveLocal(obj, {x, y, 0}, 0.2f)->SetEase(Ease::InSine)->OnComplete([this] { ... });
#include <functional>
#include <memory>

#include "engine/Vec.h"

class SceneObject;
class CanvasGroup;

enum class Ease { Linear, InSine };
float Evaluate(Ease ease, float t);

struct TweenRecord {
  enum class Kind { MoveLocal, Move, Fade };
  Kind kind = Kind::MoveLocal;
  SceneObject* object = nullptr;
  CanvasGroup* group = nullptr;
  std::weak_ptr<void> targetAlive;
  Vector3 from, to;
  float fromAlpha = 0, toAlpha = 0;
  float duration = 0;
  float elapsed = 0;
  Ease ease = Ease::Linear;
  std::function<void()> onComplete;
  bool done = false;

  TweenRecord* SetEase(Ease e) {
    ease = e;
    return this;
  }
  TweenRecord* OnComplete(std::function<void()> fn) {
    onComplete = std::move(fn);
    return this;
  }
  // Stops where it is, without the completion callback.
  void Kill() { done = true; }
  bool TargetAlive() const;
  // Advances by dt; true when it has just finished.
  bool Advance(float dt);
};
using TweenHandle = std::shared_ptr<TweenRecord>;

namespace Tween {
TweenHandle MoveLocal(SceneObject* object, Vector3 to, float duration);
TweenHandle Move(SceneObject* object, Vector3 worldTo, float duration);
TweenHandle Fade(CanvasGroup* group, float alpha, float duration);
// Kills every running tween of the object (and of its canvas group).
void Kill(SceneObject* object);
// Number of running tweens on the object.
int CountOn(const SceneObject* object);
}  // namespace Tween
