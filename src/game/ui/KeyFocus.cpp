#include "game/ui/KeyFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/flow/LevelManager.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/ScreenBase.h"
#include "game/ui/UiManager.h"

namespace {
// Buttons whose middles lie closer than this in height share a Tab row.
constexpr float kRowTolerance = 60;
// A list scrolled to show the focused button leaves this much room around it.
constexpr float kScrollMargin = 24;
// A button this close to the list's top scrolls the list all the way up.
constexpr float kShowTopWithin = 480;

ScreenBase* Front() {
  UiManager* ui = UiManager::Instance();
  return ui ? ui->FrontScreen() : nullptr;
}

ScrollView* EnclosingList(const SceneObject* o) {
  for (const SceneObject* p = o ? o->parent() : nullptr; p; p = p->parent())
    if (ScrollView* v = p->GetComponent<ScrollView>()) return v;
  return nullptr;
}

// The rectangle of o in the local space of `in` (axis-aligned, no rotation).
struct Span {
  float bottom, top;
};
Span VerticalSpan(const SceneObject& o, const SceneObject& in) {
  const float left = -o.pivot.x * o.size.x, bottom = -o.pivot.y * o.size.y;
  const Vector3 a = in.InverseTransformPoint(o.TransformPoint(Vector3(left, bottom, 0)));
  const Vector3 b = in.InverseTransformPoint(o.TransformPoint(Vector3(left + o.size.x, bottom + o.size.y, 0)));
  return {std::min(a.y, b.y), std::max(a.y, b.y)};
}

bool InsideRect(const SceneObject& o, Vector3 world) {
  const Vector3 p = o.InverseTransformPoint(world);
  const float left = -o.pivot.x * o.size.x, bottom = -o.pivot.y * o.size.y;
  return p.x >= left && p.x <= left + o.size.x && p.y >= bottom && p.y <= bottom + o.size.y;
}

void Collect(SceneObject* o, std::vector<Button*>& out) {
  if (!o->activeSelf() || o->IsDestroyed()) return;
  if (Button* b = o->GetComponent<Button>(); b && b->interactable && b->HasHandler()) out.push_back(b);
  for (size_t i = 0; i < o->ChildCount(); ++i) Collect(o->Child(i), out);
}

int SpriteRank(const Button& b) {
  const Image* face = b.sceneObject()->GetComponent<Image>();
  if (!face) return 2;
  if (face->sprite == "btn_primary") return 0;
  if (face->sprite == "btn_secondary") return 1;
  return 2;
}

// The level a level-list button starts, or 0.
int LevelOf(const Button& b) {
  for (const SceneObject* o = b.sceneObject(); o; o = o->parent())
    if (const LevelItem* item = o->GetComponent<LevelItem>()) return item->LevelId;
  return 0;
}
}  // namespace

Vector3 KeyFocus::Centre(const Button& b) {
  const SceneObject& o = *b.sceneObject();
  return o.TransformPoint(Vector3((0.5f - o.pivot.x) * o.size.x, (0.5f - o.pivot.y) * o.size.y, 0));
}

std::vector<Button*> KeyFocus::Candidates() const {
  std::vector<Button*> all;
  ScreenBase* front = Front();
  if (!front) return all;
  Collect(front->sceneObject(), all);
  std::vector<std::pair<Vector3, Button*>> placed;
  for (Button* b : all) {
    const Vector3 c = Centre(*b);
    if (topButtonAt) {
      // A button scrolled out of its list is still reachable: the focus
      // scrolls it back in. Anywhere else the tap test says what is on top.
      const ScrollView* list = EnclosingList(b->sceneObject());
      const bool scrolledAway = list && !InsideRect(*list->sceneObject(), c);
      if (!scrolledAway && topButtonAt(c) != b) continue;
    }
    placed.emplace_back(c, b);
  }
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first.y > b.first.y; });
  // Rows from the top; inside a row from the left.
  size_t rowStart = 0;
  for (size_t i = 1; i <= placed.size(); ++i)
    if (i == placed.size() || placed[rowStart].first.y - placed[i].first.y > kRowTolerance) {
      std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(rowStart),
                       placed.begin() + static_cast<std::ptrdiff_t>(i),
                       [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
      rowStart = i;
    }
  std::vector<Button*> out;
  out.reserve(placed.size());
  for (const auto& p : placed) out.push_back(p.second);
  return out;
}

Button* KeyFocus::MainButton(const std::vector<Button*>& candidates) const {
  if (candidates.empty()) return nullptr;
  // The level list opens on the level to play next.
  if (LevelManager* levels = LevelManager::Instance()) {
    const int current = levels->GetCurrentLevel();
    for (Button* b : candidates)
      if (LevelOf(*b) == current) return b;
  }
  // Else the screen's main action: its primary button, then a secondary one.
  Button* best = candidates.front();
  for (Button* b : candidates)
    if (SpriteRank(*b) < SpriteRank(*best)) best = b;
  return best;
}

void KeyFocus::Hold(ScreenBase* screen, Button* b, bool chosen) {
  held_[screen] = Held{b, b ? b->LifeToken() : std::weak_ptr<void>(), screen->openSerial, chosen};
}

Button* KeyFocus::Focused() {
  ScreenBase* front = Front();
  if (!front) return nullptr;
  const std::vector<Button*> candidates = Candidates();
  Button* main = MainButton(candidates);
  auto it = held_.find(front);
  if (it != held_.end() && it->second.serial == front->openSerial && !it->second.alive.expired() &&
      (it->second.chosen || it->second.button == main) &&
      std::find(candidates.begin(), candidates.end(), it->second.button) != candidates.end())
    return it->second.button;
  Hold(front, main, false);
  return main;
}

void KeyFocus::ScrollIntoView(Button* b) {
  ScrollView* list = EnclosingList(b->sceneObject());
  if (!list) return;
  // The focus moving says where the player looks: a glide would carry it away.
  list->StopGlide();
  const SceneObject& view = *list->sceneObject();
  const Span button = VerticalSpan(*b->sceneObject(), view);
  const float viewBottom = -view.pivot.y * view.size.y, viewTop = viewBottom + view.size.y;
  if (button.top > viewTop) {
    list->ScrollBy(-(button.top - viewTop + kScrollMargin));
    // Near the top, what heads the list (a chapter's title) shows with it.
    if (list->offset() <= kShowTopWithin) list->ScrollTo(0);
  }
  else if (button.bottom < viewBottom)
    list->ScrollBy(viewBottom - button.bottom + kScrollMargin);
}

bool KeyFocus::OnKey(FocusKey key) {
  ScreenBase* front = Front();
  if (!front) return false;
  shown_ = true;
  Button* current = Focused();
  if (!current) return true;  // a screen with nothing to press still holds the keys
  if (key == FocusKey::Press) {
    current->Click();
    return true;
  }
  const std::vector<Button*> candidates = Candidates();
  Button* next = nullptr;
  const auto at = std::find(candidates.begin(), candidates.end(), current);
  const size_t n = candidates.size(), i = static_cast<size_t>(at - candidates.begin());
  switch (key) {
    case FocusKey::Next: next = candidates[(i + 1) % n]; break;
    case FocusKey::Previous: next = candidates[(i + n - 1) % n]; break;
    case FocusKey::Left: next = NearestInDirection(candidates, current, -1, 0); break;
    case FocusKey::Right: next = NearestInDirection(candidates, current, 1, 0); break;
    case FocusKey::Up: next = NearestInDirection(candidates, current, 0, 1); break;
    case FocusKey::Down: next = NearestInDirection(candidates, current, 0, -1); break;
    case FocusKey::Press: break;
  }
  if (next) {
    Hold(front, next, true);
    ScrollIntoView(next);
  }
  return true;
}

const SceneObject* KeyFocus::Ring() {
  if (!shown_) return nullptr;
  Button* b = Focused();
  return b ? b->sceneObject() : nullptr;
}

Button* NearestInDirection(const std::vector<Button*>& candidates, const Button* from, float dx, float dy) {
  if (!from) return nullptr;
  const Vector3 o = KeyFocus::Centre(*from);
  // What lies that way inside a cone of about 63 degrees either side; when
  // nothing does, anything on that side (the header's back button above the
  // right end of a grid).
  for (const bool cone : {true, false}) {
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* c : candidates) {
      if (c == from) continue;
      const Vector3 p = KeyFocus::Centre(*c);
      const float along = (p.x - o.x) * dx + (p.y - o.y) * dy;
      const float across = std::fabs((p.x - o.x) * dy - (p.y - o.y) * dx);
      if (along <= 1 || (cone && across > 2 * along)) continue;
      const float score = along + 2 * across;
      if (!best || score < bestScore) {
        best = c;
        bestScore = score;
      }
    }
    if (best) return best;
  }
  return nullptr;
}
