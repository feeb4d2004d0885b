#include "engine/Anchor.h"

#include <algorithm>
#include <cmath>

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Visuals.h"

namespace {
constexpr float kAuthoredHalf = Screen::kReferenceHeight / 2;
CanvasExtents gLast;

Span OwnSpan(Vector2 size, float pivotY) { return {-pivotY * size.y, (1 - pivotY) * size.y, size.x}; }

// Shrinks a chrome object by k about x = 0 and puts it `offset` (already at
// that scale) from the edge at `edgeY`. At 1 it is left where its edge puts
// it, at its authored x and scale.
void ShrinkAbout(SceneObject* o, const Anchor* a, float k, float edgeY, float offset) {
  o->localPosition.x = a->authoredX;
  o->localScale = a->authoredScale;
  if (k == 1) return;
  o->localPosition.x = a->authoredX * k;
  o->localPosition.y = edgeY + offset;
  o->localScale = Vector3(a->authoredScale.x * k, a->authoredScale.y * k, a->authoredScale.z);
}

// Places `o` by its anchor; returns its authored size (its rectangle's
// size for an object without one).
Vector2 Place(SceneObject* o, Anchor* a, const Span& pa, const Span& pn, const Span& ps) {
  if (!a) return o->size;
  if (!a->captured) {
    a->captured = true;
    a->authoredX = o->localPosition.x;
    a->authoredY = o->localPosition.y;
    a->authoredHeight = o->size.y;
    a->authoredWidth = o->size.x;
    a->authoredScale = o->localScale;
  }
  const Span ref = a->safe ? ps : pn;
  // 1 leaves every sum below as it was authored, to the bit.
  const float c = a->chrome ? ChromeScale(gLast.height) : 1.0f;
  if (a->fitHeight > 0 && a->edge == Anchor::Edge::Stretch) {
    // What must fit, fits the safe area, also when the object reaches under a notch.
    const float need = a->fitHeight * std::fabs(a->authoredScale.y);
    const float k = need > 0 && ps.Height() < need ? std::max(ps.Height(), 1.0f) / need : 1.0f;
    o->localScale = Vector3(a->authoredScale.x * k, a->authoredScale.y * k, a->authoredScale.z);
  }
  const float sy = o->localScale.y != 0 ? o->localScale.y : 1;
  const float py = o->pivot.y;
  const float oldHeight = o->size.y;
  switch (a->edge) {
    case Anchor::Edge::Top:
      o->localPosition.y = a->authoredY + (ref.top - pa.top);
      if (a->chrome) ShrinkAbout(o, a, c, ref.top, -ChromeDistance(pa.top - a->authoredY, c));
      break;
    case Anchor::Edge::Bottom:
      o->localPosition.y = a->authoredY + (ref.bottom - pa.bottom);
      if (a->chrome) ShrinkAbout(o, a, c, ref.bottom, ChromeDistance(a->authoredY - pa.bottom, c));
      break;
    case Anchor::Edge::Stretch: {
      // The authored distances of its edges from the parent's edges.
      const float authoredScaleY = a->authoredScale.y != 0 ? a->authoredScale.y : 1;
      const float bottomGap = ChromeDistance(a->authoredY - py * a->authoredHeight * authoredScaleY - pa.bottom, c);
      const float topGap = ChromeDistance(pa.top - (a->authoredY + (1 - py) * a->authoredHeight * authoredScaleY), c);
      const float bottom = ref.bottom + bottomGap, top = std::max(ref.top - topGap, bottom);
      o->size.y = (top - bottom) / sy;
      const float sx = o->localScale.x != 0 ? std::fabs(o->localScale.x) : 1;
      o->size.x = std::max(a->authoredWidth * std::fabs(a->authoredScale.x) + (pn.width - pa.width), 0.0f) / sx;
      o->localPosition.y = bottom + py * (top - bottom);
      break;
    }
    case Anchor::Edge::Band: {
      const float lo = ref.bottom + ChromeDistance(a->bandBottom - pa.bottom, c);
      const float hi = ref.top - ChromeDistance(pa.top - a->bandTop, c);
      const float authored = a->bandTop - a->bandBottom;
      const float k = authored > 0 && hi - lo < authored ? std::max(hi - lo, 1.0f) / authored : 1.0f;
      const float mid = (a->bandTop + a->bandBottom) / 2, now = (hi + lo) / 2;
      o->localPosition.x = a->authoredX * k;
      o->localPosition.y = now + (a->authoredY - mid) * k;
      o->localScale = Vector3(a->authoredScale.x * k, a->authoredScale.y * k, a->authoredScale.z);
      break;
    }
  }
  if (o->size.y != oldHeight)
    if (ScrollView* scroll = o->GetComponent<ScrollView>()) scroll->MoveTop((1 - py) * (o->size.y - oldHeight));
  return {a->authoredWidth, a->authoredHeight};
}
}  // namespace

void LayoutObject(SceneObject* o, Span pa, Span pn, Span ps) {
  if (!o || o->IsDestroyed()) return;
  const Vector2 authoredSize = Place(o, o->GetComponent<Anchor>(), pa, pn, ps);
  // Only the vertical extents matter to the children, in this object's units.
  const float sy = o->localScale.y != 0 ? o->localScale.y : 1;
  const float y = o->localPosition.y, py = o->pivot.y;
  const Span authored = OwnSpan(authoredSize, py);
  const Span now = OwnSpan(o->size, py);
  // The safe area as this object sees it, within its own rectangle.
  Span safe{(ps.bottom - y) / sy, (ps.top - y) / sy, now.width};
  if (sy < 0) std::swap(safe.bottom, safe.top);
  safe.bottom = std::clamp(safe.bottom, now.bottom, now.top);
  safe.top = std::clamp(safe.top, safe.bottom, now.top);
  for (size_t i = 0; i < o->ChildCount(); ++i) LayoutObject(o->Child(i), authored, now, safe);
}

const CanvasExtents& LastCanvasLayout() { return gLast; }

float ChromeDistance(float distance, float k) {
  return k == 1 ? distance : kChromeMargin + (distance - kChromeMargin) * k;
}

float ChromeScale(float canvasHeight) {
  if (!(canvasHeight < Screen::kReferenceHeight)) return 1;  // taller, or not a number
  return std::max(canvasHeight / Screen::kReferenceHeight, kMinChromeScale);
}
void ForgetCanvasLayout() { gLast = {}; }

void LayoutCanvas(Scene& scene, float canvasHeight, float safeTop, float safeBottom) {
  const float half = canvasHeight / 2;
  const Span authored{-kAuthoredHalf, kAuthoredHalf, Screen::kCanvasWidth};
  const Span now{-half, half, Screen::kCanvasWidth};
  const float top = std::clamp(safeTop, 0.0f, canvasHeight / 2), bottom = std::clamp(safeBottom, 0.0f, canvasHeight / 2);
  const Span safe{-half + bottom, half - top, Screen::kCanvasWidth};
  gLast = {canvasHeight, top, bottom};
  for (size_t i = 0; i < scene.RootCount(); ++i) LayoutObject(scene.Root(i), authored, now, safe);
}
