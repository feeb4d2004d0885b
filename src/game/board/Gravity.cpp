// Gravity: after a match the remaining cells slide into the holes the way the
// level's rule says. The fourteen simple rules run here in one step; None and
// the ordered rules go to coUpdateMapOrder (OrderedGravity.cpp).
#include <algorithm>

#include "game/board/GameGridManager.h"
#include "game/board/Node.h"

namespace {
// A missing cell can only lie outside the grid; treat it like the ring.
bool IsWall(const Node* n) { return !n || n->nodeType == NODE_TYPE::BORDER; }
bool IsHole(const Node* n) { return !IsWall(n) && n->type < 0; }

int ClampTo(int v, int hi) { return std::max(1, std::min(v, hi)); }
}  // namespace

// One row (alongRow) or column `line`: each hole from `from` towards `to`
// (stopping short of `to`) takes the nearest tile beyond it, `to` included;
// a wall ends that search.
bool GameGridManager::PackLine(bool alongRow, int line, int from, int to, int step) {
  auto at = [&](int i) { return alongRow ? GetNode(i, line) : GetNode(line, i); };
  bool moved = false;
  for (int j = from; step > 0 ? j < to : j > to; j += step) {
    Node* target = at(j);
    if (!IsHole(target)) continue;
    for (int k = j + step; step > 0 ? k <= to : k >= to; k += step) {
      Node* cell = at(k);
      if (IsWall(cell)) break;
      if (IsHole(cell)) continue;
      ApplyGravity(cell, target);
      moved = true;
      break;
    }
  }
  return moved;
}

// The row passes include rowMax; a bound of -1 means "to the top" and is read
// before the clamp into the board.
bool GameGridManager::ToLeft(int colInitial, int colMax, int rowInitial, int rowMax) {
  const int W = mapData.width, H = mapData.height;
  if (rowMax == -1) rowMax = H - 1;
  bool moved = false;
  for (int r = ClampTo(rowInitial, H - 1); r <= ClampTo(rowMax, H - 1); ++r)
    moved |= PackLine(true, r, ClampTo(colInitial, W - 1), ClampTo(colMax, W - 1), +1);
  return moved;
}

bool GameGridManager::ToRight(int colInitial, int colMin, int rowInitial, int rowMax) {
  const int W = mapData.width, H = mapData.height;
  if (rowMax == -1) rowMax = H - 1;
  bool moved = false;
  for (int r = ClampTo(rowInitial, H - 1); r <= ClampTo(rowMax, H - 1); ++r)
    moved |= PackLine(true, r, ClampTo(colInitial, W - 1), ClampTo(colMin, W - 1), -1);
  return moved;
}

// The column passes stop one column short of colMax: with colMax = W-1 that
// is the last playable column; with a half-board bound it leaves one column out.
bool GameGridManager::ToBottom(int rowInitial, int rowMax, int colInitial, int colMax) {
  const int W = mapData.width, H = mapData.height;
  if (colMax == -1) colMax = W - 1;
  bool moved = false;
  for (int c = ClampTo(colInitial, W - 1); c < ClampTo(colMax, W - 1); ++c)
    moved |= PackLine(false, c, ClampTo(rowInitial, H - 1), ClampTo(rowMax, H - 1), +1);
  return moved;
}

bool GameGridManager::ToTop(int rowInitial, int rowMin, int colInitial, int colMax) {
  const int W = mapData.width, H = mapData.height;
  if (colMax == -1) colMax = W - 1;
  bool moved = false;
  for (int c = ClampTo(colInitial, W - 1); c < ClampTo(colMax, W - 1); ++c)
    moved |= PackLine(false, c, ClampTo(rowInitial, H - 1), ClampTo(rowMin, H - 1), -1);
  return moved;
}

void GameGridManager::ApplyGravity(Node* _moveNode, Node* _nodeTarGet) {
  const int col = _moveNode->col, row = _moveNode->row;
  const Vector2 pos(_moveNode->mapPos.x, _moveNode->mapPos.y);
  _moveNode->SetNewPos(_nodeTarGet->col, _nodeTarGet->row, Vector2(_nodeTarGet->mapPos.x, _nodeTarGet->mapPos.y));
  _nodeTarGet->SetNewPos(col, row, pos);
}

Routine GameGridManager::OnMoveMap() {
  const int W = mapData.width, H = mapData.height;
  // Every pass runs, in order; `moved` only decides the final wait.
  bool moved = false;
  switch (mapData.gravity) {
    case GravityDirection::Up:
      moved |= ToTop(H - 1, 1, 1, -1);
      break;
    case GravityDirection::Down:
      moved |= ToBottom(1, H - 1, 1, -1);
      break;
    case GravityDirection::Left:
      moved |= ToLeft(1, W - 1, 1, -1);
      break;
    case GravityDirection::Right:
      moved |= ToRight(W - 1, 1, 1, -1);
      break;
    case GravityDirection::TopCenter_BottomCenter:
      moved |= ToBottom(H / 2, H - 1, 1, -1);
      moved |= ToTop(H / 2 - 1, 1, 1, -1);
      break;
    case GravityDirection::CenterTop_CenterBottom:
      moved |= ToTop(H - 1, H / 2, 1, -1);
      moved |= ToBottom(1, H / 2 - 1, 1, -1);
      break;
    case GravityDirection::LeftCenter_RightCenter:
      moved |= ToRight(W / 2 - 1, 1, 1, -1);
      moved |= ToLeft(W / 2, W - 1, 1, -1);
      break;
    case GravityDirection::CenterLeft_CenterRight:
      moved |= ToLeft(1, W / 2 - 1, 1, -1);
      moved |= ToRight(W - 1, W / 2, 1, -1);
      break;
    case GravityDirection::TopRight_BottomLeft:
      moved |= ToRight(W - 1, 1, H / 2, H - 1);
      moved |= ToLeft(1, W - 1, 1, H / 2 - 1);
      break;
    case GravityDirection::TopLeft_BottomRight:
      moved |= ToLeft(1, W - 1, H / 2, H - 1);
      moved |= ToRight(W - 1, 1, 1, H / 2 - 1);
      break;
    case GravityDirection::LeftUp_RightDown:
      moved |= ToTop(H - 1, 1, 1, W / 2 - 1);
      moved |= ToBottom(1, H - 1, W / 2, W - 1);
      break;
    case GravityDirection::LeftDown_RightUp:
      moved |= ToBottom(1, H - 1, 1, W / 2 - 1);
      moved |= ToTop(H - 1, 1, W / 2, W - 1);
      break;
    case GravityDirection::CenterIn:
      moved |= ToRight(W / 2 - 1, 1, H / 2, H - 1);
      moved |= ToBottom(H / 2, H - 1, W / 2, W - 1);
      // The row bound is the half width, as the levels were designed with it.
      moved |= ToLeft(W / 2 - 1, W - 1, 1, W / 2 - 1);
      moved |= ToTop(H / 2 - 1, 1, 1, W / 2 - 1);
      break;
    case GravityDirection::CenterOut:
      moved |= ToLeft(1, W / 2 - 1, H / 2, H - 1);
      moved |= ToTop(H - 1, H / 2, W / 2, W - 1);
      moved |= ToRight(W - 1, W / 2, 1, H / 2 - 1);
      moved |= ToBottom(1, H / 2 - 1, 1, W / 2);
      break;
    default:
      // None, the ordered rules and any unknown value.
      co_await StartRoutine(coUpdateMapOrder());
      co_return;
  }
  // Give the 0.2-second move pictures time to arrive.
  co_await WaitSeconds(moved ? 0.2f : 0.0f);
}
