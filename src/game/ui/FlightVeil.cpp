/*
 * Fades flying objects while their boxes overlap the board and brings them back once they are
 * clear. ForEachVeiled works out each target strength for both VeilChildren, which moves towards
 * it, and Settled, which tells whether frames are still needed.
 */
#include "game/ui/FlightVeil.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/SceneObject.h"
#include "engine/Visuals.h"

namespace {
struct Box {
  float x0, y0, x1, y1;
};
// Takes the position as the centre and ignores rotation. The absolute value keeps the corners in
// order when a scale is negative.
Box WorldBox(const SceneObject* o) {
  const Vector3 p = o->position();
  const Vector3 s = o->lossyScale();
  const float hw = std::fabs(o->size.x * s.x) / 2, hh = std::fabs(o->size.y * s.y) / 2;
  return {p.x - hw, p.y - hh, p.x + hw, p.y + hh};
}
// The comparisons are strict, so boxes that merely touch do not overlap.
bool Overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
}  // namespace

void VeilTarget::VisitRefs(RefVisitor& v) { v("group", group); }

void FlightVeil::onFrame(float dt) {
  if (!board || !board->activeInHierarchy()) return;
  VeilChildren(fairyParent, dt);
  VeilChildren(coinParent, dt);
}

template <class F>
void FlightVeil::ForEachVeiled(const SceneObject* holder, F&& f) const {
  if (!holder) return;
  const Box area = WorldBox(board);
  for (size_t i = 0; i < holder->ChildCount(); ++i) {
    SceneObject* o = holder->Child(i);
    if (!o->activeSelf()) continue;
    VeilTarget* veil = o->GetComponent<VeilTarget>();
    if (!veil || !veil->group) continue;
    if (!f(*veil, Overlap(WorldBox(o), area) ? overBoardAlpha : 1.0f)) return;
  }
}

void FlightVeil::VeilChildren(SceneObject* holder, float dt) {
  // Full strength to faint within fadeTime.
  const float step = fadeTime > 0 ? (1 - overBoardAlpha) * dt / fadeTime : 1;
  // The min and max make the strength land exactly on its target, which the equality test in
  // Settled relies on.
  ForEachVeiled(holder, [&](VeilTarget& veil, float target) {
    if (veil.alpha < 0)
      veil.alpha = target;
    else if (veil.alpha < target)
      veil.alpha = std::min(target, veil.alpha + step);
    else
      veil.alpha = std::max(target, veil.alpha - step);
    veil.group->alpha = veil.alpha;
    return true;
  });
}

bool FlightVeil::Settled(const SceneObject* holder) const {
  bool settled = true;
  ForEachVeiled(holder, [&](const VeilTarget& veil, float target) {
    settled = veil.alpha == target && veil.group->alpha == target;
    return settled;
  });
  return settled;
}

double FlightVeil::SecondsToNextFrame(float) const {
  if (!board || !board->activeInHierarchy() || (Settled(fairyParent) && Settled(coinParent)))
    return std::numeric_limits<double>::infinity();
  return 0;
}

void FlightVeil::VisitRefs(RefVisitor& v) {
  v("board", board);
  v("fairyParent", fairyParent, true);
  v("coinParent", coinParent, true);
}
