/*
 * Keeps two small displays in step with the board by comparing what they last drew with the grid.
 * Both ask for a frame at once when the two differ and otherwise wait without end, so onFrame has
 * to bring shown_ up to date or frames would be asked for without pause. GravityDisplay rebuilds
 * its arrows in Show, which other screens can also call directly without a grid. PairsLeftCounter
 * rewrites its number.
 */
#include "game/ui/HudChips.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/flow/GameManager.h"
#include "game/ui/GravityIntro.h"
#include "game/ui/UiManager.h"

namespace {
// The turn in degrees for a template that points right.
float Angle(GuideDir d) {
  switch (d) {
    case GuideDir::Right: return 0;
    case GuideDir::Up: return 90;
    case GuideDir::Left: return 180;
    case GuideDir::Down: return 270;
  }
  return 0;
}
}  // namespace

void GravityDisplay::onFrame(float /*dt*/) {
  if (!grid || grid->mapData.gravity == shown_) return;
  Show(grid->mapData.gravity);
  // A board with a rule the player has not met yet: it is explained first.
  GameManager* game = GameManager::Instance();
  UiManager* ui = UiManager::Instance();
  // Offered only on a frame where the rule has changed and a game is in play. Show has already set
  // shown_ to the new rule, and OfferFor itself turns down rules that were explained before.
  if (game && game->IsInGamePlay && ui)
    if (auto* intro = dynamic_cast<GravityIntro*>(ui->gravityIntro)) intro->OfferFor(shown_);
}

double GravityDisplay::SecondsToNextFrame(float) const {
  return grid && grid->mapData.gravity != shown_ ? 0 : std::numeric_limits<double>::infinity();
}

void GravityDisplay::AddArrow(GuideDir d, float x, float y, float size) {
  if (!arrowTemplate || !arrows) return;
  SceneObject* a = Instantiate(arrowTemplate, arrows);
  a->localPosition = Vector3(x, y, 0);
  a->size = Vector2(size, size);
  a->localRotation = Angle(d);
  a->SetActive(true);
}

void GravityDisplay::AddLine(bool vertical) {
  if (!lineTemplate || !arrows) return;
  SceneObject* l = Instantiate(lineTemplate, arrows);
  l->localPosition = Vector3(0, 0, 0);
  // The line is 12 shorter than the board's side: 76 by 4 at the default of 88.
  l->size = vertical ? Vector2(4, side - 12) : Vector2(side - 12, 4);
  l->SetActive(true);
}

void GravityDisplay::Show(GravityDirection g) {
  shown_ = g;
  // The last rule's pieces go at the end of the frame; hidden at once.
  if (arrows)
    for (size_t i = 0; i < arrows->ChildCount(); ++i) {
      SceneObject* c = arrows->Child(i);
      // Pieces hidden by an earlier call in the same frame may still be children, and are not
      // destroyed twice.
      if (!c->activeSelf()) continue;
      c->SetActive(false);
      Destroy(c);
    }
  const std::vector<GuideArrow> guide = GravityGuide(g);
  if (chip) chip->SetActive(!guide.empty());
  // Comes after the clearing, so a board without a rule does not keep the last rule's arrows.
  if (guide.empty()) return;
  // The first arrow speaks for the whole guide: a step above 0 means a row of slides in order,
  // without the little board.
  const bool ordered = guide[0].step > 0;
  if (board) board->SetActive(!ordered);
  if (ordered) {
    const float n = static_cast<float>(guide.size());
    // Shares the row's width evenly around its middle. Four arrows in 140 get 35 each, stand at
    // -52.5, -17.5, 17.5 and 52.5, and are 32.2 in size; with few arrows the limit of 0.62 of the
    // side takes over.
    const float step = rowWidth / n;
    const float size = std::min(step * 0.92f, side * 0.62f);
    for (size_t i = 0; i < guide.size(); ++i)
      AddArrow(guide[i].dir, (static_cast<float>(i) - (n - 1) / 2) * step, 0, size);
    return;
  }
  // A quarter of the side is the distance from the board's middle to the middle of a half or
  // quarter: 22 for a side of 88.
  const float q = side / 4;
  bool halvesAcross = false, halvesDown = false;
  for (const GuideArrow& a : guide) {
    switch (a.area) {
      case GuideArea::Whole: AddArrow(a.dir, 0, 0, side * 0.66f); break;
      case GuideArea::Upper: AddArrow(a.dir, 0, q, side * 0.44f), halvesAcross = true; break;
      case GuideArea::Lower: AddArrow(a.dir, 0, -q, side * 0.44f), halvesAcross = true; break;
      case GuideArea::Left: AddArrow(a.dir, -q, 0, side * 0.44f), halvesDown = true; break;
      case GuideArea::Right: AddArrow(a.dir, q, 0, side * 0.44f), halvesDown = true; break;
      case GuideArea::UpperLeft: AddArrow(a.dir, -q, q, side * 0.4f), halvesAcross = halvesDown = true; break;
      case GuideArea::UpperRight: AddArrow(a.dir, q, q, side * 0.4f), halvesAcross = halvesDown = true; break;
      case GuideArea::LowerLeft: AddArrow(a.dir, -q, -q, side * 0.4f), halvesAcross = halvesDown = true; break;
      case GuideArea::LowerRight: AddArrow(a.dir, q, -q, side * 0.4f), halvesAcross = halvesDown = true; break;
    }
  }
  // Drawn after the loop, since several arrows can ask for the same line and it should be added
  // once.
  if (halvesAcross) AddLine(false);
  if (halvesDown) AddLine(true);
}

void GravityDisplay::VisitRefs(RefVisitor& v) {
  v("grid", grid, true);
  v("chip", chip, true);
  v("board", board, true);
  v("arrows", arrows);
  v("arrowTemplate", arrowTemplate);
  v("lineTemplate", lineTemplate, true);
}

int PairsLeftCounter::PairsLeft(const GameGridManager& grid) {
  int tiles = 0;
  // Adds 1 for a normal node with a type of 0 or more; other nodes add 0. The halving below rounds
  // down, so 7 tiles count as 3 pairs.
  for (const Node* n : grid.listNode) tiles += n->nodeType == NODE_TYPE::NORMAL && n->type >= 0;
  return tiles / 2;
}

void PairsLeftCounter::onFrame(float /*dt*/) {
  if (!grid || !count) return;
  const int pairs = PairsLeft(*grid);
  // shown_ starts at -1, which no count can be, so the first frame writes the number even when it
  // is 0.
  if (pairs == shown_) return;
  shown_ = pairs;
  count->text = std::to_string(pairs);
}

double PairsLeftCounter::SecondsToNextFrame(float) const {
  // Walks the whole node list on each call, as the count is not stored anywhere but in shown_.
  return grid && count && PairsLeft(*grid) != shown_ ? 0 : std::numeric_limits<double>::infinity();
}

void PairsLeftCounter::VisitRefs(RefVisitor& v) {
  v("grid", grid);
  v("count", count);
}
