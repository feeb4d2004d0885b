/*
 * Scales the grid's holder and the well so that a board already built fits the room it has now.
 * Refit applies the scale on each frame, and SecondsToNextFrame compares the same values to tell
 * whether one is due.
 */
#include "game/ui/BoardFit.h"

#include <cmath>

#include "engine/SceneObject.h"
#include "game/board/GameGridManager.h"

float BoardFit::Wanted() const {
  if (!grid || !area || grid->nodeScale <= 0 || grid->listNode.empty()) return 1;
  // A board built at node scale 0.5 whose room now allows 0.4 gets 0.8.
  const float k = grid->NodeScaleFor(area->size) / grid->nodeScale;
  return std::isfinite(k) && k > 0 ? k : 1;
}

float BoardFit::Scale() const { return area ? area->localScale.x : 1; }

void BoardFit::Refit() {
  if (!area) return;
  // The grid's room is this object's rectangle, which the layout sizes.
  area->size = sceneObject()->size;
  // Wanted reads area->size, so the size must be set first.
  const float k = Wanted();
  if (area->localScale.x == k && area->localScale.y == k) return;
  area->localScale = Vector3(k, k, 1);
  if (well) well->localScale = Vector3(k, k, 1);
}

double BoardFit::SecondsToNextFrame(float) const {
  if (!area) return std::numeric_limits<double>::infinity();
  const bool behind = area->size.x != sceneObject()->size.x || area->size.y != sceneObject()->size.y ||
                      area->localScale.x != Wanted();
  return behind ? 0 : std::numeric_limits<double>::infinity();
}

void BoardFit::VisitRefs(RefVisitor& v) {
  v("grid", grid);
  v("area", area);
  v("well", well);
}
