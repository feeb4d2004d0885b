#pragma once
// Boards the benchmarks share: 18 rows x 12 columns with the ring, the largest
// a portrait screen holds; and boards of any size in play, a dead board, and
// putting a board back as its map has it between timed runs.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "content/HeadlessBoard.h"
#include "game/board/Node.h"

namespace bench {
constexpr int kWidth = 12;
constexpr int kHeight = 18;

// Interior rim of BLOCK cells and a packed core of 8 pictures where no two
// neighbours match: no pair on the board can be joined.
inline std::vector<std::string> DeadBoardRows() {
  std::vector<std::string> rows(kHeight, std::string(kWidth, '#'));
  for (int r = 1; r < kHeight - 1; ++r)
    for (int c = 1; c < kWidth - 1; ++c) {
      const bool rim = r == 1 || c == 1 || r == kHeight - 2 || c == kWidth - 2;
      rows[r][c] = rim ? 'X' : static_cast<char>('a' + (c * 3 + r * 5) % 8);
    }
  return rows;
}

// A packed board of 8 pictures with two twins in the first interior column,
// top and bottom, that join only around the left edge of the ring.
inline std::vector<std::string> RingPairRows() {
  std::vector<std::string> rows(kHeight, std::string(kWidth, '#'));
  for (int r = 1; r < kHeight - 1; ++r)
    for (int c = 1; c < kWidth - 1; ++c) rows[r][c] = static_cast<char>('a' + (c * 3 + r * 5) % 7);
  rows[1][1] = 'h';
  rows[kHeight - 2][1] = 'h';
  return rows;
}

// width x height cells (ring included), the interior dealt in pairs of
// `pictures` pictures, then `removedPairs` random pairs already matched away.
inline SaveableMap PlayedBoardMap(int width, int height, int pictures, int removedPairs,
                                  GravityDirection gravity = GravityDirection::None, uint64_t seed = 1) {
  std::mt19937_64 rng(seed);
  std::vector<int> bag;
  const int inner = (width - 2) * (height - 2);
  for (int i = 0; i < inner / 2; ++i) {
    const int v = static_cast<int>(rng() % static_cast<uint64_t>(pictures));
    bag.push_back(v);
    bag.push_back(v);
  }
  std::shuffle(bag.begin(), bag.end(), rng);
  // Take pairs off: both tiles of a picture, anywhere.
  for (int p = 0; p < removedPairs; ++p) {
    std::vector<size_t> live;
    for (size_t i = 0; i < bag.size(); ++i)
      if (bag[i] >= 0) live.push_back(i);
    if (live.size() < 2) break;
    const size_t first = live[rng() % live.size()];
    const int v = bag[first];
    bag[first] = kNoTile;
    for (size_t i : live)
      if (i != first && bag[i] == v) {
        bag[i] = kNoTile;
        break;
      }
  }
  SaveableMap map;
  map.gravity = gravity;
  map.width = width;
  map.height = height;
  map.listNode = std::make_shared<std::vector<NodeSaveable>>();
  size_t k = 0;
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r) {
      const bool ring = c == 0 || r == 0 || c == width - 1 || r == height - 1;
      NodeSaveable n(r, c, ring ? kNoTile : bag[k++], ring ? NODE_TYPE::BORDER : NODE_TYPE::NORMAL);
      n.bombTime = -1;
      map.listNode->push_back(n);
    }
  return map;
}

// No pair joins: a frame of blocks inside the ring and, within it, a
// checkerboard of two pictures, so equal tiles touch only at corners.
inline SaveableMap DeadBoardMap(int width, int height) {
  SaveableMap map = PlayedBoardMap(width, height, 1, 0);
  for (NodeSaveable& n : *map.listNode) {
    if (n.nodeType == NODE_TYPE::BORDER) continue;
    if (n.col == 1 || n.row == 1 || n.col == width - 2 || n.row == height - 2) {
      n.nodeType = NODE_TYPE::BLOCK;
      n.valueType = kBlockType;
    } else {
      n.valueType = (n.col + n.row) % 2;
    }
  }
  return map;
}

// Puts every cell back as the map has it (kind, picture, no specials).
inline void RestoreBoard(GameGridManager& grid, const SaveableMap& map) {
  for (const NodeSaveable& s : *map.listNode) {
    Node* n = grid.GetNode(s.col, s.row);
    n->SetHammer(false);
    n->SetBommb(false, 0, 0, nullptr);
    n->SetNodeType(s.nodeType);
    n->SetType(s.valueType);
  }
}

// The search with shuffling that ends the settling after a move: as the
// settling routine runs it, without the frames between reshuffles.
inline GameGridManager::MoveSearchStep SearchMoveWithShuffling(GameGridManager& grid) {
  GameGridManager::MoveSearchStep step;
  while ((step = grid.FindMoveOrReshuffle()) == GameGridManager::MoveSearchStep::Reshuffled) {
  }
  return step;
}

// 18 columns by 12 rows for the gravity and settle benchmarks.
constexpr int kGravityWidth = 18;
constexpr int kGravityHeight = 12;

// A level in progress: pictures in pairs, a few blocks, about a third of the
// tiles already matched away; then the pair just matched leaves two holes.
inline SaveableMap BoardAfterMatch() {
  std::vector<std::string> rows(kGravityHeight, std::string(kGravityWidth, '#'));
  for (int r = 1; r < kGravityHeight - 1; ++r)
    for (int c = 1; c < kGravityWidth - 1; ++c) {
      char& ch = rows[kGravityHeight - 1 - r][c];
      const int i = c * 31 + r * 17;
      if (i % 23 == 0) ch = 'X';
      else if (i % 3 == 0) ch = '_';
      else ch = static_cast<char>('a' + (c + r) % 12);
    }
  rows[kGravityHeight - 1 - 5][8] = '_';
  rows[kGravityHeight - 1 - 6][11] = '_';
  return MapFromRows(rows, GravityDirection::Orderable_LeftUp_RightDown);
}

// The four whole-board passes of Orderable_LeftUp_RightDown, without the
// waits between them; returns the seconds the rule would wait.
inline float OrderedFourPasses(GameGridManager& g) {
  const int mapWidth = g.mapData.width - 1, mapHeight = g.mapData.height - 1;
  float waited = 0;
  waited += g.ToLeft1(1, mapWidth, 1, -1, 0.2f);
  waited += g.ToTop1(mapHeight, 1, 1, -1, 0.2f);
  waited += g.ToRight1(mapWidth, 1, 1, -1, 0.2f);
  waited += g.ToBottom1(1, mapHeight, 1, -1, 0.2f);
  return waited;
}
}  // namespace bench
