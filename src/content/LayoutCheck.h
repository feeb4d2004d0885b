#pragma once
// Checks of the authored screens as a player meets them: what is drawn stays
// on the canvas and inside its popup's panel, buttons and texts keep out of
// the 60 px margin of the edges, texts fit their boxes at their
// font size, buttons are large enough to hit and none lies under another of
// the same screen, no picture is drawn over a text; and no authored reference
// is left unset. Each fault is one
// line naming the object by its path.
#include <string>
#include <vector>

#include "engine/Scene.h"

struct WorldRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float Width() const { return x1 - x0; }
  float Height() const { return y1 - y0; }
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  WorldRect Intersect(const WorldRect& o) const;
  bool Contains(const WorldRect& o, float slack) const;
};

// The object's rectangle in world (canvas) units; rotation is not followed.
WorldRect RectOf(const SceneObject* o);
// The part of it that is not clipped away by the masks above it (empty when
// nothing of it shows).
WorldRect VisibleRectOf(const SceneObject* o);
std::string PathOf(const SceneObject* o);

struct LayoutRules {
  WorldRect canvas{-540, -960, 540, 960};
  // Buttons and texts keep 60 px from every edge.
  WorldRect safeArea{-480, -900, 480, 900};
  float minButton = 88;
  // Subtrees of moving effects that may leave the canvas: fairies flying
  // off, and the trail of a path around the ring of a board as wide as the
  // screen, which runs along its edge (so may anything a tween moves).
  std::vector<std::string> transientRoots{"Fairies", "PathTrail"};
  // The screen pixels per canvas unit the texts are measured at, as the
  // renderer draws them there (a small phone wraps a line sooner than the
  // canvas at its full size); 0 measures at the authored size.
  float textPixelsPerUnit = 0;

  // The rules for a canvas of that height whose device covers safeTop and
  // safeBottom units (the margins are kept inside what is left).
  static LayoutRules ForCanvas(float height, float safeTop = 0, float safeBottom = 0);
};

// The active part of the tree under `root` (its children are the screens).
std::vector<std::string> CheckLayout(const SceneObject* root, const LayoutRules& rules = {});
// Every text under `root` at its authored size, shown or not; nothing when
// no text measurer is installed.
std::vector<std::string> CheckTextFit(const SceneObject* root, bool includeHidden);
// References of every component of the scene, shown or not, that are unset
// though not marked optional.
std::vector<std::string> CheckUnsetRefs(const Scene& scene);
