#pragma once
// What a tap at a canvas point reaches: the topmost (last drawn) active
// object under the point that carries the component; a masked or scrolled
// subtree counts only inside its mask. A button that takes no taps now
// (Button::TakesTaps) is passed over, so the tap reaches what lies beneath.
#include "engine/Vec.h"

class Scene;
class SceneObject;
class Button;
class ScrollView;

// True when the canvas point lies inside the object's rectangle.
bool HitInside(const SceneObject& o, Vector3 world);
Button* TopButtonAt(const Scene& scene, Vector3 world);
ScrollView* TopScrollViewAt(const Scene& scene, Vector3 world);
