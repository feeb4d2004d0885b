#include "content/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/TextMetrics.h"
#include "engine/TypeName.h"
#include "engine/Visuals.h"
#include "game/board/Node.h"

namespace {
std::string Fmt(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

std::string RectText(const WorldRect& r) {
  return "(" + Fmt(r.x0) + ", " + Fmt(r.y0) + ")-(" + Fmt(r.x1) + ", " + Fmt(r.y1) + ")";
}

void Walk(const SceneObject* o, bool includeHidden, const std::function<void(const SceneObject*)>& fn) {
  if (!includeHidden && !o->activeSelf()) return;
  fn(o);
  for (size_t i = 0; i < o->ChildCount(); ++i) Walk(o->Child(i), includeHidden, fn);
}

bool Draws(const SceneObject* o) {
  if (const Image* img = o->GetComponent<Image>(); img && !img->sprite.empty() && img->color.a > 0) return true;
  if (const Text* t = o->GetComponent<Text>(); t && !t->text.empty()) return true;
  return false;
}

bool Under(const SceneObject* o, const std::function<bool(const SceneObject*)>& test) {
  for (const SceneObject* p = o; p; p = p->parent())
    if (test(p)) return true;
  return false;
}

bool IsTile(const SceneObject* o) {
  return Under(o, [](const SceneObject* p) { return p->GetComponent<Node>() != nullptr; });
}

// The screen an object belongs to: the child of the root it lies under.
const SceneObject* ScreenOf(const SceneObject* o, const SceneObject* root) {
  while (o && o->parent() != root) o = o->parent();
  return o;
}

// The popup panel an object lies in: the "Panel" right under its screen.
const SceneObject* PanelOf(const SceneObject* o, const SceneObject* root) {
  const SceneObject* screen = ScreenOf(o, root);
  for (const SceneObject* p = o->parent(); p && p != screen; p = p->parent())
    if (p->name == "Panel" && p->parent() == screen) return p;
  return nullptr;
}

bool IsAncestor(const SceneObject* a, const SceneObject* b) {
  for (const SceneObject* p = b->parent(); p; p = p->parent())
    if (p == a) return true;
  return false;
}

// The size of a text in its box, measured at `pixelsPerUnit` (the authored
// size when 0), in the text's own units.
std::optional<Vector2> MeasureText(const Text& t, float boxWidth, float pixelsPerUnit) {
  if (pixelsPerUnit <= 0) return TextMetrics::MeasureInBox(t, boxWidth);
  Text drawn(t);
  drawn.fontSize = t.fontSize * pixelsPerUnit;
  const auto m = TextMetrics::MeasureInBox(drawn, boxWidth * pixelsPerUnit);
  if (!m) return std::nullopt;
  return Vector2(m->x / pixelsPerUnit, m->y / pixelsPerUnit);
}

// Where the letters of a text are drawn: its measured size, aligned in its
// box and centred in height (spilling over the box when they do not fit,
// unless `clampToBox`); the box when nothing can be measured.
WorldRect InkRectOf(const SceneObject* o, const Text& t, float pixelsPerUnit = 0, bool clampToBox = true) {
  const WorldRect box = RectOf(o);
  const auto m = MeasureText(t, o->size.x, pixelsPerUnit);
  if (!m) return box;
  const Vector3 s = o->lossyScale();
  float w = m->x * std::abs(s.x), h = m->y * std::abs(s.y);
  if (clampToBox) w = std::min(w, box.Width()), h = std::min(h, box.Height());
  const float cy = (box.y0 + box.y1) / 2;
  float x0 = (box.x0 + box.x1 - w) / 2;
  if (t.align == Text::Align::Left) x0 = box.x0;
  if (t.align == Text::Align::Right) x0 = box.x1 - w;
  return {x0, cy - h / 2, x0 + w, cy + h / 2};
}

// A cell of the board counts as a button while it holds a tile.
bool IsTappableTile(const SceneObject* o) {
  const Node* n = o->GetComponent<Node>();
  return n && n->nodeType == NODE_TYPE::NORMAL && n->type >= 0;
}

std::optional<std::string> TextFault(const SceneObject* o, float pixelsPerUnit = 0) {
  const Text* t = o->GetComponent<Text>();
  if (!t || t->text.empty()) return std::nullopt;
  const auto m = MeasureText(*t, o->size.x, pixelsPerUnit);
  if (!m) return std::nullopt;
  // Half a pixel of rounding either way is not an overflow.
  if (m->x <= o->size.x + 0.5f && m->y <= o->size.y + 0.5f) return std::nullopt;
  return PathOf(o) + ": text \"" + t->text + "\" at size " + Fmt(t->fontSize) + " needs " + Fmt(m->x) + " x " +
         Fmt(m->y) + ", its box is " + Fmt(o->size.x) + " x " + Fmt(o->size.y);
}

class UnsetRefs : public RefVisitor {
 public:
  UnsetRefs(const SceneObject* o, const Component* c, std::vector<std::string>& out) : o_(o), c_(c), out_(out) {}
  void VisitObject(const char* name, SceneObject*& ref, bool optional) override { Check(name, ref, optional); }
  void VisitComponent(const char* name, Component*& ref, bool optional) override { Check(name, ref, optional); }

 private:
  void Check(const char* name, const void* ref, bool optional) {
    if (!ref && !optional) out_.push_back(PathOf(o_) + ": " + ShortTypeName(typeid(*c_)) + "." + name + " is not set");
  }
  const SceneObject* o_;
  const Component* c_;
  std::vector<std::string>& out_;
};
}  // namespace

WorldRect WorldRect::Intersect(const WorldRect& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

bool WorldRect::Contains(const WorldRect& o, float slack) const {
  return o.x0 >= x0 - slack && o.y0 >= y0 - slack && o.x1 <= x1 + slack && o.y1 <= y1 + slack;
}

LayoutRules LayoutRules::ForCanvas(float height, float safeTop, float safeBottom) {
  LayoutRules r;
  r.canvas = {-540, -height / 2, 540, height / 2};
  constexpr float kMargin = 60;
  r.safeArea = {-540 + kMargin, -height / 2 + safeBottom + kMargin, 540 - kMargin, height / 2 - safeTop - kMargin};
  return r;
}

WorldRect RectOf(const SceneObject* o) {
  const Vector3 p = o->position();
  const Vector3 s = o->lossyScale();
  const float w = o->size.x * std::abs(s.x), h = o->size.y * std::abs(s.y);
  return {p.x - w * o->pivot.x, p.y - h * o->pivot.y, p.x + w * (1 - o->pivot.x), p.y + h * (1 - o->pivot.y)};
}

WorldRect VisibleRectOf(const SceneObject* o) {
  WorldRect r = RectOf(o);
  for (const SceneObject* p = o->parent(); p; p = p->parent())
    if (p->GetComponent<RectMask>()) r = r.Intersect(RectOf(p));
  return r;
}

std::string PathOf(const SceneObject* o) {
  std::string path = o->name;
  for (const SceneObject* p = o->parent(); p; p = p->parent()) path = p->name + "/" + path;
  return path;
}

std::vector<std::string> CheckLayout(const SceneObject* root, const LayoutRules& rules) {
  std::vector<std::string> faults;
  struct Tap {
    const SceneObject* object;
    const SceneObject* screen;
    WorldRect visible;
    bool tile;
    size_t order = 0;  // place in the tree, which is the order of drawing
  };
  std::vector<Tap> taps, texts, pictures;
  std::vector<Tap> inks;  // where each text's letters go, over its box or not
  size_t order = 0;
  Walk(root, false, [&](const SceneObject* o) {
    ++order;
    // Effects on their way and whatever a move carries (a tile sliding
    // along the path around the ring) may pass the canvas's edge.
    const bool transient = Under(o, [&](const SceneObject* p) {
      return std::find(rules.transientRoots.begin(), rules.transientRoots.end(), p->name) != rules.transientRoots.end() ||
             Tween::CountOn(p) > 0;
    });
    const WorldRect visible = VisibleRectOf(o);
    if (Draws(o) && !visible.Empty() && !transient) {
      if (!rules.canvas.Contains(visible, 0.5f))
        faults.push_back(PathOf(o) + ": drawn at " + RectText(visible) + ", outside the canvas");
      if (const SceneObject* panel = PanelOf(o, root); panel && !RectOf(panel).Contains(visible, 0.5f))
        faults.push_back(PathOf(o) + ": drawn at " + RectText(visible) + ", outside its panel " +
                         RectText(RectOf(panel)));
      if (auto f = TextFault(o, rules.textPixelsPerUnit)) faults.push_back(*f);
      if (const Image* img = o->GetComponent<Image>(); img && !img->sprite.empty() && img->color.a > 0)
        pictures.push_back({o, ScreenOf(o, root), visible, false, order});
      if (const Text* t = o->GetComponent<Text>(); t && !t->text.empty()) {
        const WorldRect ink = InkRectOf(o, *t, rules.textPixelsPerUnit).Intersect(visible);
        texts.push_back({o, ScreenOf(o, root), ink, false});
        inks.push_back(
            {o, ScreenOf(o, root), InkRectOf(o, *t, rules.textPixelsPerUnit, false).Intersect(visible), false, order});
        if (!rules.safeArea.Contains(ink, 0.5f))
          faults.push_back(PathOf(o) + ": text drawn at " + RectText(ink) + ", outside the safe area");
      }
    }
    const Button* b = o->GetComponent<Button>();
    if (!b || !b->HasHandler() || !b->interactable || visible.Empty()) return;
    if (IsTile(o)) {
      if (IsTappableTile(o)) taps.push_back({o, ScreenOf(o, root), visible, true});
      return;
    }
    const WorldRect r = RectOf(o);
    if (r.Width() < rules.minButton - 0.01f || r.Height() < rules.minButton - 0.01f)
      faults.push_back(PathOf(o) + ": button of " + Fmt(r.Width()) + " x " + Fmt(r.Height()) + ", below " +
                       Fmt(rules.minButton) + " x " + Fmt(rules.minButton));
    if (!rules.safeArea.Contains(visible, 0.5f))
      faults.push_back(PathOf(o) + ": button at " + RectText(visible) + ", outside the safe area");
    taps.push_back({o, ScreenOf(o, root), visible, false});
  });
  auto overlaps = [](const WorldRect& a, const WorldRect& b) {
    const WorldRect both = a.Intersect(b);
    return both.Width() > 0.5f && both.Height() > 0.5f;
  };
  // Tree order is draw order: a later button lies over an earlier one.
  for (size_t i = 0; i < taps.size(); ++i)
    for (size_t j = i + 1; j < taps.size(); ++j) {
      const Tap& below = taps[i];
      const Tap& above = taps[j];
      if (below.screen != above.screen || (below.tile && above.tile) || IsAncestor(below.object, above.object))
        continue;
      if (overlaps(below.visible, above.visible))
        faults.push_back(PathOf(below.object) + ": button covered by " + PathOf(above.object) + " over " +
                         RectText(below.visible.Intersect(above.visible)));
    }
  // A text that shares its place with a button it is not part of: one of
  // them hides the other.
  for (const Tap& text : texts)
    for (const Tap& tap : taps)
      if (text.screen == tap.screen && !IsAncestor(tap.object, text.object) && overlaps(text.visible, tap.visible))
        faults.push_back(PathOf(text.object) + ": text overlaps the button " + PathOf(tap.object) + " at " +
                         RectText(text.visible.Intersect(tap.visible)));
  // A picture drawn after a text over part of its letters cuts them: tree
  // order is draw order, and what the text lies on (an ancestor's picture,
  // its own) is drawn before it. A text covered whole (a locked level's
  // number under its lock) is hidden on purpose.
  auto over = [](const Tap& ink, const Tap& picture) {
    return picture.order > ink.order && picture.screen == ink.screen;
  };
  for (const Tap& ink : inks) {
    if (std::any_of(pictures.begin(), pictures.end(),
                    [&](const Tap& p) { return over(ink, p) && p.visible.Contains(ink.visible, 0); }))
      continue;
    for (const Tap& picture : pictures) {
      if (!over(ink, picture)) continue;
      if (overlaps(ink.visible, picture.visible))
        faults.push_back(PathOf(ink.object) + ": text overlapped by the picture " + PathOf(picture.object) + " at " +
                         RectText(ink.visible.Intersect(picture.visible)));
    }
  }
  // Two texts of a screen drawn over each other.
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j)
      if (texts[i].screen == texts[j].screen && overlaps(texts[i].visible, texts[j].visible))
        faults.push_back(PathOf(texts[i].object) + ": text overlaps the text " + PathOf(texts[j].object) + " at " +
                         RectText(texts[i].visible.Intersect(texts[j].visible)));
  return faults;
}

std::vector<std::string> CheckTextFit(const SceneObject* root, bool includeHidden) {
  std::vector<std::string> faults;
  Walk(root, includeHidden, [&](const SceneObject* o) {
    if (auto f = TextFault(o)) faults.push_back(*f);
  });
  return faults;
}

std::vector<std::string> CheckUnsetRefs(const Scene& scene) {
  std::vector<std::string> faults;
  for (size_t i = 0; i < scene.RootCount(); ++i)
    Walk(scene.Root(i), true, [&](const SceneObject* o) {
      for (const auto& c : o->Components()) {
        UnsetRefs visitor(o, c.get(), faults);
        c->VisitRefs(visitor);
      }
    });
  return faults;
}
