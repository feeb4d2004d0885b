/*
 * Creates the basic pieces the screens are made of: placed objects, images, labels, buttons,
 * anchors and popup frames. Everything visible goes through Obj, which sets name, parent, position
 * and size, and the other helpers add components on top. The button helpers return the Button
 * unbound, so the caller attaches the handler. Pin and PinBand decide how a piece follows the real
 * screen size.
 */
#include "content/UiKit.h"

#include <cmath>

#include "engine/SceneObject.h"
#include "game/ui/PopupIntro.h"

namespace ui {
SceneObject* Obj(Scene& s, const char* name, SceneObject* parent, Vector3 pos, Vector2 size) {
  SceneObject* o = s.CreateObject(name, parent);
  o->localPosition = pos;
  o->size = size;
  return o;
}

// A slice above 0 is the border, in the sprite's terms, that stays unstretched when the image is
// resized.
Image* Img(Scene& s, const char* name, SceneObject* parent, const std::string& sprite, Vector3 pos, Vector2 size,
           float slice) {
  Image* img = Obj(s, name, parent, pos, size)->AddComponent<Image>();
  img->sprite = sprite;
  img->sliceBorder = slice;
  return img;
}

Text* Label(Scene& s, const char* name, SceneObject* parent, const std::string& text, Vector3 pos, Vector2 box,
            LabelStyle style) {
  Text* t = Obj(s, name, parent, pos, box)->AddComponent<Text>();
  t->text = text;
  t->fontSize = style.size;
  t->color = style.color;
  t->font = style.font;
  t->align = style.align;
  t->wrap = style.wrap;
  return t;
}

Button* TextButton(Scene& s, const char* name, SceneObject* parent, const std::string& sprite, const std::string& label,
                   Vector3 pos, Vector2 size, float fontSize) {
  Image* face = Img(s, name, parent, sprite, pos, size, kButtonSlice);
  // An empty label creates no child at all, so code that looks for "Label" under such a button
  // finds nothing.
  if (!label.empty())
    Label(s, "Label", face->sceneObject(), label, {0, 4, 0}, {size.x - 40, size.y - 24},
          {fontSize, kWhite, Text::Font::Rounded, Text::Align::Center, false});
  return face->sceneObject()->AddComponent<Button>();
}

Button* IconButton(Scene& s, const char* name, SceneObject* parent, const std::string& sprite, Vector3 pos,
                   Vector2 size) {
  Image* face = Img(s, name, parent, sprite, pos, size);
  face->preserveAspect = true;
  return face->sceneObject()->AddComponent<Button>();
}

Button* IconTextButton(Scene& s, const char* name, SceneObject* parent, const std::string& sprite,
                       const std::string& icon, const std::string& label, Vector3 pos, Vector2 size, float fontSize) {
  Image* face = Img(s, name, parent, sprite, pos, size, kButtonSlice);
  // The icon's side follows the button's height, and the label takes what is left. For 600 by 140
  // the icon is 96 wide at x -224, and the text runs from -164 to 276, so its box is 440 wide and
  // centred at 56.
  const float iconSide = size.y - 44;
  const float iconX = -size.x / 2 + 28 + iconSide / 2;
  Image* ic = Img(s, "Icon", face->sceneObject(), icon, {iconX, 4, 0}, {iconSide, iconSide});
  ic->preserveAspect = true;
  const float textLeft = iconX + iconSide / 2 + 12;
  const float textRight = size.x / 2 - 24;
  Label(s, "Label", face->sceneObject(), label, {(textLeft + textRight) / 2, 4, 0},
        {textRight - textLeft, size.y - 24}, {fontSize, kWhite, Text::Font::Rounded, Text::Align::Center, false});
  return face->sceneObject()->AddComponent<Button>();
}

Anchor* Pin(SceneObject* o, Anchor::Edge edge, bool safe) {
  if (!o) return nullptr;
  // An existing anchor is reused, so pinning again replaces edge and safe but keeps other
  // settings. MakePopupFrame relies on this, as its screen is already pinned.
  Anchor* a = o->GetComponent<Anchor>();
  if (!a) a = o->AddComponent<Anchor>();
  a->edge = edge;
  a->safe = safe;
  return a;
}

void PinBand(SceneObject* parent, std::initializer_list<const char*> names, float bottom, float top, bool chrome) {
  for (const char* name : names) {
    SceneObject* o = parent->Find(name);
    // A name that is not found is skipped silently, so a misspelt one simply leaves its object
    // unpinned.
    if (!o) continue;
    Anchor* a = Pin(o, Anchor::Edge::Band);
    if (!a) continue;
    a->chrome = chrome;
    a->bandBottom = bottom;
    a->bandTop = top;
  }
}

// The root starts inactive and must be activated to be seen.
SceneObject* ScreenObject(Scene& s, const char* name, SceneObject* canvas) {
  SceneObject* o = Obj(s, name, canvas, {}, {1080, 1920});
  Pin(o, Anchor::Edge::Stretch, false);
  o->SetActive(false);
  return o;
}

PopupFrame MakePopupFrame(Scene& s, SceneObject* screen, Vector2 panelSize, const std::string& title,
                          Vector3 panelPos) {
  PopupFrame f;
  // The backdrop is a button without a handler: it takes every tap, so
  // nothing under the popup can be pressed.
  Image* dim = Img(s, "Backdrop", screen, "dim", {}, {1080, 1920});
  Pin(dim->sceneObject(), Anchor::Edge::Stretch, false);
  dim->color = kBackdrop;
  dim->sceneObject()->AddComponent<Button>();
  f.panel = Img(s, "Panel", screen, "panel", panelPos, panelSize, kPanelSlice)->sceneObject();
  f.panel->AddComponent<CanvasGroup>();
  if (!title.empty())
    f.title = Label(s, "Title", f.panel, title, {0, panelSize.y / 2 - 100, 0}, {panelSize.x - 120, 110},
                    {72, kInk, Text::Font::Rounded, Text::Align::Center, false});
  // On a short canvas the whole popup shrinks until its panel fits inside
  // the safe area with a margin; the backdrop still covers everything.
  Anchor* fit = Pin(screen, Anchor::Edge::Stretch, false);
  // The fit is measured around the centre, so an offset panel needs its shift on both sides:
  // moving it by 100 adds 200 to the height.
  fit->fitHeight = panelSize.y + 2 * (kPopupMargin + std::fabs(panelPos.y));
  PopupIntro* intro = screen->AddComponent<PopupIntro>();
  // The intro gets the panel alone, leaving the backdrop out of it.
  intro->panel = f.panel;
  return f;
}
}  // namespace ui
