#pragma once
// Small builders for the authored screens: labels, images, buttons and the
// popup frame, with the game's colours. Design units of the 1080 x 1920
// canvas, origin at the centre, y up.
#include <initializer_list>
#include <string>

#include "engine/Anchor.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"

namespace ui {
constexpr Color kInk{0.176f, 0.165f, 0.196f, 1};        // text on light panels
constexpr Color kInkSoft{0.40f, 0.37f, 0.43f, 1};       // captions
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGold{1.0f, 0.784f, 0.239f, 1};         // lit stars, coin counts
constexpr Color kBackdrop{0, 0, 0, 0.55f};
constexpr float kPanelSlice = 40;
constexpr float kButtonSlice = 36;
constexpr float kPopupMargin = 60;  // kept free above and below a popup's panel
// The lines a full page's middle lives between: the top of the banner's
// strip and the foot of the coin balance at the top.
constexpr float kBannerTop = -790;
constexpr float kTopBandBottom = 786;

SceneObject* Obj(Scene& s, const char* name, SceneObject* parent, Vector3 pos = {}, Vector2 size = {});
Image* Img(Scene& s, const char* name, SceneObject* parent, const std::string& sprite, Vector3 pos, Vector2 size,
           float slice = 0);
struct LabelStyle {
  float size = 48;
  Color color = kInk;
  Text::Font font = Text::Font::Rounded;
  Text::Align align = Text::Align::Center;
  bool wrap = false;
};
Text* Label(Scene& s, const char* name, SceneObject* parent, const std::string& text, Vector3 pos, Vector2 box,
            LabelStyle style);

// A button with a nine-sliced face and a white label (label may be empty).
Button* TextButton(Scene& s, const char* name, SceneObject* parent, const std::string& sprite, const std::string& label,
                   Vector3 pos, Vector2 size, float fontSize = 56);
// A button that is only a picture (round icons, close, pause).
Button* IconButton(Scene& s, const char* name, SceneObject* parent, const std::string& sprite, Vector3 pos,
                   Vector2 size);
// A button face with an icon at its left and a label to the right of it.
Button* IconTextButton(Scene& s, const char* name, SceneObject* parent, const std::string& sprite,
                       const std::string& icon, const std::string& label, Vector3 pos, Vector2 size,
                       float fontSize = 52);

// A popup's frame on the screen object: the dimmed backdrop that takes every
// tap, the rounded panel and its title.
struct PopupFrame {
  SceneObject* panel = nullptr;
  Text* title = nullptr;
};
PopupFrame MakePopupFrame(Scene& s, SceneObject* screen, Vector2 panelSize, const std::string& title,
                          Vector3 panelPos = {});

// Holds the object to an edge of its parent (or stretches it) on a canvas of
// another height; `safe` keeps it clear of a notch. Returns the anchor.
Anchor* Pin(SceneObject* o, Anchor::Edge edge, bool safe = true);

// Pins each of the named children of `parent` into the band from `bottom` to
// `top` (see Anchor::Edge::Band); `chrome`: the band's edges follow chrome
// that shrinks on a short screen (Anchor::chrome).
void PinBand(SceneObject* parent, std::initializer_list<const char*> names, float bottom, float top,
             bool chrome = false);

// The screen object itself: the whole canvas, hidden until opened.
SceneObject* ScreenObject(Scene& s, const char* name, SceneObject* canvas);
}  // namespace ui
