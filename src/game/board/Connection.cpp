// The connection rule: two tiles of one picture join when a path of at most
// three straight segments runs between them through passable cells (the
// ring included). The shapes are tried in a fixed order; the first wins.
#include <algorithm>
#include <cstdlib>

#include "game/board/GameGridManager.h"
#include "game/board/Node.h"

bool GameGridManager::CanGo(Node* next) { return next && next->type < 0; }

bool GameGridManager::HasOpenSide(Node* n) {
  return CanGo(GetNode(n->col - 1, n->row)) || CanGo(GetNode(n->col + 1, n->row)) ||
         CanGo(GetNode(n->col, n->row - 1)) || CanGo(GetNode(n->col, n->row + 1));
}

bool GameGridManager::CheckLineX(int col1, int col2, int row) {
  const int from = std::min(col1, col2), to = std::max(col1, col2);
  for (int c = from; c <= to; ++c)
    if (!CanGo(GetNode(c, row))) return false;
  return true;
}

bool GameGridManager::CheckLineY(int row1, int row2, int col) {
  const int from = std::min(row1, row2), to = std::max(row1, row2);
  for (int r = from; r <= to; ++r)
    if (!CanGo(GetNode(col, r))) return false;
  return true;
}

bool GameGridManager::CheckMatch(Node* node1, Node* node2) {
  if (node1->type != node2->type) return false;
  listPosConnect.clear();
  const int type1 = node1->type, type2 = node2->type;
  // The tiles themselves are passable ends of every segment while we look.
  // Only the value matters until the SetType below restores it (which also
  // hides the hint markers and refreshes the pictures).
  node1->type = kNoTile;
  node2->type = kNoTile;
  bool joined = false;
  const int distance = std::abs(node1->col - node2->col) + std::abs(node1->row - node2->row);
  if (!lookupByWalk && distance > 1 && (!HasOpenSide(node1) || !HasOpenSide(node2))) {
    // Every path of two or more cells leaves each tile through a passable
    // neighbour; a walled-in tile joins nothing but an adjacent twin. On a
    // crowded board this settles most checks at once, with the same answers.
    joined = false;
  } else if (node1->row == node2->row && CheckLineX(node1->col, node2->col, node1->row)) {
    listPosConnect = {node1, node2};
    joined = true;
  } else if (node1->col == node2->col && CheckLineY(node1->row, node2->row, node1->col)) {
    listPosConnect = {node1, node2};
    joined = true;
  } else {
    joined = CheckRectX(node1, node2) || CheckRectY(node1, node2) || CheckMoreLineX(node1, node2, -1) ||
             CheckMoreLineX(node1, node2, 1) || CheckMoreLineY(node1, node2, -1) || CheckMoreLineY(node1, node2, 1);
  }
  node1->SetType(type1);
  node2->SetType(type2);
  return joined;
}

bool GameGridManager::CheckRectX(Node* node1, Node* node2) {
  listPosConnect.clear();
  Node* L = node1->col <= node2->col ? node1 : node2;
  Node* R = L == node1 ? node2 : node1;
  if (CheckLineX(L->col, R->col, L->row) && CheckLineY(L->row, R->row, R->col)) {
    listPosConnect = {L, GetNode(R->col, L->row), R};
    return true;
  }
  if (CheckLineY(L->row, R->row, L->col) && CheckLineX(L->col, R->col, R->row)) {
    listPosConnect = {L, GetNode(L->col, R->row), R};
    return true;
  }
  for (int c = L->col + 1; c <= R->col - 1; ++c) {
    // The first leg only grows with c: once blocked, no further column serves.
    const bool firstLeg = CheckLineX(L->col, c, L->row);
    if (!firstLeg && !lookupByWalk) break;
    if (firstLeg && CheckLineY(L->row, R->row, c) && CheckLineX(c, R->col, R->row)) {
      listPosConnect = {L, GetNode(c, L->row), GetNode(c, R->row), R};
      return true;
    }
  }
  return false;
}

bool GameGridManager::CheckRectY(Node* node1, Node* node2) {
  listPosConnect.clear();
  Node* T = node1->row <= node2->row ? node1 : node2;
  Node* B = T == node1 ? node2 : node1;
  for (int r = T->row + 1; r <= B->row - 1; ++r) {
    const bool firstLeg = CheckLineY(T->row, r, T->col);
    if (!firstLeg && !lookupByWalk) break;
    if (firstLeg && CheckLineX(T->col, B->col, r) && CheckLineY(r, B->row, B->col)) {
      listPosConnect = {T, GetNode(T->col, r), GetNode(B->col, r), B};
      return true;
    }
  }
  return false;
}

bool GameGridManager::CheckMoreLineX(Node* node1, Node* node2, int type) {
  listPosConnect.clear();
  Node* L = node1->col <= node2->col ? node1 : node2;
  Node* R = L == node1 ? node2 : node1;
  if (!CheckLineX(L->col, R->col, type < 0 ? R->row : L->row)) return false;
  for (int c = type < 0 ? L->col : R->col;; c += type) {
    Node* a = GetNode(c, L->row);
    Node* b = GetNode(c, R->row);
    if (!CanGo(a) || !CanGo(b)) return false;
    if (CheckLineY(L->row, R->row, c)) {
      listPosConnect = {L, a, b, R};
      return true;
    }
  }
}

bool GameGridManager::CheckMoreLineY(Node* node1, Node* node2, int type) {
  listPosConnect.clear();
  Node* T = node1->row <= node2->row ? node1 : node2;
  Node* B = T == node1 ? node2 : node1;
  if (!CheckLineY(T->row, B->row, type < 0 ? B->col : T->col)) return false;
  for (int r = type < 0 ? T->row : B->row;; r += type) {
    Node* a = GetNode(T->col, r);
    Node* b = GetNode(B->col, r);
    if (!CanGo(a) || !CanGo(b)) return false;
    if (CheckLineX(T->col, B->col, r)) {
      listPosConnect = {T, a, b, B};
      return true;
    }
  }
}

std::vector<Node*> GameGridManager::DrawLine(Node* node1, Node* node2) {
  std::vector<Node*> cells;
  if (node1->row == node2->row) {
    for (int c = std::min(node1->col, node2->col); c <= std::max(node1->col, node2->col); ++c)
      cells.push_back(GetNode(c, node1->row));
  } else {
    for (int r = std::min(node1->row, node2->row); r <= std::max(node1->row, node2->row); ++r)
      cells.push_back(GetNode(node1->col, r));
  }
  return cells;
}
