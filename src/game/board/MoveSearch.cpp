// Keeping a move on the board: the search for a joinable pair, the two
// shuffles, the dead-board settling and the board helps.
#include <algorithm>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/economy/ItemType.h"
#include "game/flow/EventManager.h"
#include "game/flow/SavedRecords.h"
#include "game/ui/BackgroundManager.h"

namespace {
bool IsTileSnapshot(const NodeSaveable& s) { return s.nodeType == NODE_TYPE::NORMAL && s.valueType >= 0; }

// Without two tiles of one picture no deal of any kind makes a pair.
bool HasPictureOnTwoTiles(const std::vector<Node*>& cells) {
  std::unordered_map<int, int> count;
  for (const Node* n : cells)
    if (n->nodeType == NODE_TYPE::NORMAL && n->type >= 0 && ++count[n->type] == 2) return true;
  return false;
}

// The cells a path may cross, for asking which occupied cells could be joined
// whatever they hold: the shuffles only move contents among occupied cells,
// so this picture does not change while we deal.
class PathGrid {
 public:
  PathGrid(const std::vector<Node*>& cells, int w, int h)
      : w_(w), h_(h), open_(static_cast<size_t>(w) * h, 0), node_(static_cast<size_t>(w) * h, nullptr),
        seen_(static_cast<size_t>(w) * h, 0) {
    for (Node* n : cells) {
      if (n->col < 0 || n->col >= w || n->row < 0 || n->row >= h) continue;
      const int i = Index(n->col, n->row);
      node_[i] = n;
      open_[i] = n->type < 0;
    }
  }

  // The occupied cells that a path of at most three straight segments over
  // open cells joins to `from`. Each open cell casts its four rays once: a
  // ray from a cell reached with k segments is segment k + 1.
  void Partners(const Node* from, std::vector<Node*>& out) {
    out.clear();
    std::fill(seen_.begin(), seen_.end(), 0);
    const int src = Index(from->col, from->row);
    seen_[src] = 1;
    frontier_.assign(1, src);
    for (int seg = 0; seg < 3 && !frontier_.empty(); ++seg) {
      next_.clear();
      for (int cell : frontier_) {
        const int c0 = cell % w_, r0 = cell / w_;
        static constexpr int kDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : kDirs) {
          for (int c = c0 + d[0], r = r0 + d[1]; c >= 0 && c < w_ && r >= 0 && r < h_; c += d[0], r += d[1]) {
            const int i = Index(c, r);
            if (!open_[i]) {
              if (node_[i] && seen_[i] != 2 && i != src) {
                seen_[i] = 2;
                out.push_back(node_[i]);
              }
              break;
            }
            if (!seen_[i]) {
              seen_[i] = 1;
              next_.push_back(i);
            }
          }
        }
      }
      frontier_.swap(next_);
    }
  }

 private:
  int Index(int c, int r) const { return r * w_ + c; }
  int w_, h_;
  std::vector<char> open_;
  std::vector<Node*> node_;
  std::vector<char> seen_;  // 1: reached open cell, 2: partner found
  std::vector<int> frontier_, next_;
};
}  // namespace

std::vector<Node*> GameGridManager::GetCoupleCanMatch(bool _shuffle) {
  std::vector<Node*> tiles = GetListActiveItem();
  if (_shuffle) {
    std::vector<Node*> order;
    order.reserve(tiles.size());
    while (!tiles.empty()) {
      const int i = Random::Range(0, static_cast<int>(tiles.size()));
      order.push_back(tiles[i]);
      tiles.erase(tiles.begin() + i);
    }
    tiles.swap(order);
  }
  if (tiles.size() < 2) return {};
  // The partners of each picture in board order, gathered once instead of a
  // walk of the board per tile; the connection test restores every type.
  const std::vector<std::vector<Node*>> byType = GroupActiveItemsByType();
  for (Node* a : tiles) {
    for (Node* b : byType[a->type]) {
      if (b == a) continue;
      if (CheckMatch(a, b)) return {a, b};
    }
  }
  return {};
}

void GameGridManager::ApplySnapshot(Node* _node, const NodeSaveable& _snapshot) {
  _node->SetHammer(_snapshot.isHammer);
  if (_snapshot.isHammer) listHammerItem.push_back(_node);
  if (_snapshot.bombTime < 0) {
    _node->SetBommb(false, 0, 0, nullptr);
  } else {
    _node->SetBommb(true, static_cast<float>(_snapshot.bombTime), static_cast<float>(_snapshot.bombTotalTime),
                    BombEndCallback());
    listBombItem.push_back(_node);
  }
  _node->SetNodeType(_snapshot.nodeType);
  _node->SetType(_snapshot.valueType);
  _node->UpdateSprite();
}

void GameGridManager::DealOut(const std::vector<Node*>& _nodes) {
  std::vector<NodeSaveable> pool;
  pool.reserve(_nodes.size());
  for (const Node* n : _nodes) pool.emplace_back(*n);
  for (Node* n : _nodes) {
    const int i = Random::Range(0, static_cast<int>(pool.size()));
    ApplySnapshot(n, pool[i]);
    pool.erase(pool.begin() + i);
  }
}

std::vector<Node*> GameGridManager::OccupiedCells() const {
  std::vector<Node*> nodes;
  for (Node* n : listNode)
    if (n->type >= 0) nodes.push_back(n);
  return nodes;
}

void GameGridManager::TryShuffleItem() {
  listBombItem.clear();
  listHammerItem.clear();
  DealOut(OccupiedCells());
}

void GameGridManager::ShuffleItem() {
  listBombItem.clear();
  listHammerItem.clear();
  DealOut(GetListActiveItem());
}

void GameGridManager::OnShuffling() { ShuffleItem(); }

bool GameGridManager::DealJoinablePair() {
  const std::vector<Node*> nodes = OccupiedCells();
  std::vector<NodeSaveable> pool;
  pool.reserve(nodes.size());
  for (const Node* n : nodes) pool.emplace_back(*n);

  // Pictures on two tiles or more, with the pool entries that carry them.
  std::unordered_map<int, std::vector<int>> byPicture;
  for (int i = 0; i < static_cast<int>(pool.size()); ++i)
    if (IsTileSnapshot(pool[i])) byPicture[pool[i].valueType].push_back(i);
  std::vector<const std::vector<int>*> pairable;
  for (const auto& [picture, entries] : byPicture)
    if (entries.size() >= 2) pairable.push_back(&entries);
  if (pairable.empty()) return false;

  // Two cells a path joins. Any occupied cell serves as a start; with the
  // ring open the first one nearly always has partners.
  PathGrid grid(listNode, mapData.width, mapData.height);
  std::vector<Node*> starts = nodes, partners;
  Node* first = nullptr;
  Node* second = nullptr;
  while (!starts.empty() && !second) {
    const int s = Random::Range(0, static_cast<int>(starts.size()));
    first = starts[s];
    starts[s] = starts.back();
    starts.pop_back();
    grid.Partners(first, partners);
    if (!partners.empty()) second = partners[Random::Range(0, static_cast<int>(partners.size()))];
  }
  if (!second) return false;

  // unordered_map order is not the board's; sort so a seed replays the deal.
  std::sort(pairable.begin(), pairable.end(), [](auto* a, auto* b) { return a->front() < b->front(); });
  std::vector<int> entries = *pairable[Random::Range(0, static_cast<int>(pairable.size()))];
  const int ia = Random::Range(0, static_cast<int>(entries.size()));
  const int pa = entries[ia];
  entries.erase(entries.begin() + ia);
  const int pb = entries[Random::Range(0, static_cast<int>(entries.size()))];
  const NodeSaveable forFirst = pool[pa], forSecond = pool[pb];
  pool.erase(pool.begin() + std::max(pa, pb));
  pool.erase(pool.begin() + std::min(pa, pb));

  listBombItem.clear();
  listHammerItem.clear();
  for (Node* n : nodes) {
    if (n == first) {
      ApplySnapshot(n, forFirst);
    } else if (n == second) {
      ApplySnapshot(n, forSecond);
    } else {
      const int i = Random::Range(0, static_cast<int>(pool.size()));
      ApplySnapshot(n, pool[i]);
      pool.erase(pool.begin() + i);
    }
  }
  return true;
}

GameGridManager::MoveSearchStep GameGridManager::FindMoveOrReshuffle() {
  if (!GetCoupleCanMatch(true).empty()) {
    deadBoardReshuffles = 0;
    return MoveSearchStep::PairFound;
  }
  if (HasPictureOnTwoTiles(listNode)) {
    if (deadBoardReshuffles < maxRandomReshuffles) {
      ++deadBoardReshuffles;
      ++automaticReshuffles;
      TryShuffleItem();
      return MoveSearchStep::Reshuffled;
    }
    deadBoardReshuffles = 0;
    if (DealJoinablePair()) {
      ++automaticReshuffles;
      return MoveSearchStep::Reshuffled;
    }
  }
  deadBoardReshuffles = 0;
  // Reshuffling such a board for ever would freeze the game: it goes back to
  // the player, who can still use a help or run out of time.
  Log::Warning("No pair can be joined in any arrangement of this board; stopped reshuffling");
  return MoveSearchStep::Hopeless;
}

void GameGridManager::OfferFirstMove() {
  // Asked in board order first: that draws no random number, so a board
  // that already offers a move is dealt exactly as before.
  if (!HasPictureOnTwoTiles(listNode) || !GetCoupleCanMatch(false).empty()) return;
  while (FindMoveOrReshuffle() == MoveSearchStep::Reshuffled) {
  }
}

void GameGridManager::OnFindMove() {
  for (Node* n : GetListActiveItem()) n->OnShowSuggest(false);
  const std::vector<Node*> pair = GetCoupleCanMatch(true);
  for (Node* n : pair) n->OnShowSuggest(true);
}

void GameGridManager::UseHelpDestroy() {
  const std::vector<Node*> pair = GetCoupleItem({});
  if (pair.size() < 2) return;
  for (Node* n : pair) DestroyItem(n, 1, true);
  MoveComplete();
}

void GameGridManager::OnHelp(ITEM_TYPE _itemType) {
  switch (_itemType) {
    case ITEM_TYPE::HELP_FIND_MOVE: OnFindMove(); break;
    case ITEM_TYPE::HELP_SHUFFLING: ShuffleItem(); break;
    case ITEM_TYPE::HELP_REMOVE_ITEM: UseHelpDestroy(); break;
    case ITEM_TYPE::CHANGE_BACKGROUND:
      if (BackgroundManager* bg = BackgroundManager::Instance()) bg->ChangeBackground();
      break;
    default: break;
  }
}
