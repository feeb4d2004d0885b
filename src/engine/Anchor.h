#pragma once
// Keeping the authored screens in shape on a canvas of another height than
// the one they were authored for (1080 x 1920): an Anchor holds its object
// to an edge of its parent's rectangle, stretches it between the edges, or
// shrinks it into the band it is given. Vertical only: the canvas is always
// 1080 wide. LayoutCanvas places every anchored object of the scene, shown
// or not, from what was authored, so it can run again on every resize.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Vec.h"

class Scene;
class SceneObject;
class ScrollView;

class Anchor : public Component {
 public:
  PP_COMPONENT(Anchor)
  enum class Edge : uint8_t {
    Top,      // keeps its distance from the parent's top edge
    Bottom,   // from its bottom edge
    Stretch,  // its own top and bottom edges keep their distances from the parent's,
              // and its width grows as the parent's (a parent scaled down)
    Band,     // lives in the band from bandBottom to bandTop, whose edges keep
              // their distances from the parent's edges: a narrower band
              // shrinks it about the band's centre (and the parent's middle
              // across), a wider one only moves it
  };
  Edge edge = Edge::Top;
  // The edges are those of the safe area (clear of a notch or rounded
  // corners); off, the full canvas (backgrounds and dimming reach under the
  // notch).
  bool safe = true;
  // Stretch: more than 0, the object is scaled down (never up) so that this
  // height, in its own units, fits the parent's safe height; it keeps
  // reaching its parent's edges at that scale (a popup with its backdrop).
  float fitHeight = 0;
  // Band: its authored edges, in the parent's units.
  float bandBottom = 0, bandTop = 0;
  // Part of the chrome (a heads-up band, a help row): on a canvas shorter
  // than the authored one it shrinks by ChromeScale about the middle of a
  // line kChromeMargin inside the edge it keeps to, its distance from that
  // line included, so buttons and texts keep that margin from the edge. A
  // Stretch object's distances from its parent's edges, and a Band's edges'
  // distances, shrink alike, so it takes the room the chrome leaves. The
  // full height and taller: as authored.
  bool chrome = false;

  // As authored, taken by the first layout.
  bool captured = false;
  float authoredX = 0, authoredY = 0, authoredHeight = 0, authoredWidth = 0;
  Vector3 authoredScale = Vector3::One();
};

// A vertical extent in an object's local units, and its width.
struct Span {
  float bottom = 0, top = 0;
  float width = 0;
  float Height() const { return top - bottom; }
};

// The canvas of the last LayoutCanvas (the authored one before any).
struct CanvasExtents {
  float height = 1920;
  float safeTop = 0, safeBottom = 0;
  // The safe area's edges, canvas units from the centre.
  float SafeTopY() const { return height / 2 - safeTop; }
  float SafeBottomY() const { return -height / 2 + safeBottom; }
};
const CanvasExtents& LastCanvasLayout();
// The chrome's scale on a canvas of this height: 1 at the authored height
// and taller, down with the height to kMinChromeScale (a 4:3 screen).
inline constexpr float kMinChromeScale = 0.75f;
inline constexpr float kChromeMargin = 60;
// An authored distance from an edge at the chrome's scale k.
float ChromeDistance(float distance, float k);
float ChromeScale(float canvasHeight);
// Back to the authored canvas (the scene laid out last is gone).
void ForgetCanvasLayout();

// Lays out every root of the scene and everything below it on a canvas of
// canvasHeight units (centred on the origin) whose safe area leaves safeTop
// and safeBottom units free.
void LayoutCanvas(Scene& scene, float canvasHeight, float safeTop, float safeBottom);
// The same for one subtree whose parent's extents are given.
void LayoutObject(SceneObject* o, Span authored, Span now, Span safe);
