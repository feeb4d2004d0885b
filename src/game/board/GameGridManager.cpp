/*
 * Finds the node at a column and row, and collects the nodes that hold a tile. Lookups go through
 * the grid index unless lookupByWalk is set; the tile lists are gathered afresh from listNode on
 * each call, so they keep its order.
 */
#include "game/board/GameGridManager.h"
#include "game/board/CooldownTimer.h"
#include "game/ui/GamePlayUI.h"

#include "game/board/Node.h"

Node* GameGridManager::GetNodeByWalk(int c, int r) const {
  for (Node* n : listNode)
    if (n->col == c && n->row == r) return n;
  return nullptr;
}

void GameGridManager::RebuildGridIndex() { gridIndex_.Build(listNode, mapData.width, mapData.height); }

// GetNode lands here when walking is asked for or the index was not built for the present
// listNode; the rebuild lets its next calls take the fast path.
Node* GameGridManager::GetNodeSlow(int c, int r) {
  if (lookupByWalk) return GetNodeByWalk(c, r);
  RebuildGridIndex();
  return gridIndex_.Get(c, r);
}

std::vector<std::vector<Node*>> GameGridManager::GroupActiveItemsByType() const {
  std::vector<std::vector<Node*>> groups;
  for (Node* n : listNode) {
    // A negative type would become a huge index below.
    if (n->nodeType != NODE_TYPE::NORMAL || n->type < 0) continue;
    // The picture number is the index, so types 0 and 3 alone give four groups, with 1 and 2
    // empty.
    if (static_cast<size_t>(n->type) >= groups.size()) groups.resize(n->type + 1);
    groups[n->type].push_back(n);
  }
  return groups;
}

std::vector<Node*> GameGridManager::GetListActiveItem() const {
  std::vector<Node*> out;
  for (Node* n : listNode)
    if (n->nodeType == NODE_TYPE::NORMAL && n->type >= 0) out.push_back(n);
  return out;
}

std::vector<Node*> GameGridManager::GetListActiveItemByType(int t) const {
  std::vector<Node*> out;
  for (Node* n : listNode)
    if (n->nodeType == NODE_TYPE::NORMAL && n->type == t) out.push_back(n);
  return out;
}

// Only pathTrail passes true: it may be absent.
void GameGridManager::VisitRefs(RefVisitor& v) {
  v("nodeTemplate", nodeTemplate);
  v("gridParent", gridParent);
  v("cooldownTimer", cooldownTimer);
  v("gamePlayUI", gamePlayUI);
  v("coinTargetPos", coinTargetPos);
  v("fairyParent", fairyParent);
  v("effectHit", effectHit);
  v("pathTrail", pathTrail, true);
}
