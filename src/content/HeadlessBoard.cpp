/*
 * Sets up a playable board in a scene of its own and converts boards to and from rows of text.
 * Text becomes a saved map, the constructor turns that map into cells under a grid controller, and
 * the final state can be read back as text. The scene owns the controller and the cells, so
 * pointers to them last only as long as the board object.
 */
#include "content/HeadlessBoard.h"

#include "content/CellSpecials.h"
#include "game/board/Node.h"

HeadlessBoard::HeadlessBoard(const SaveableMap& map, Specials specials) : scene_(std::make_unique<Scene>()) {
  SceneObject* root = scene_->CreateObject("Board");
  grid_ = root->AddComponent<GameGridManager>();
  grid_->mapData = LevelData(map);
  SceneObject* cells = scene_->CreateObject("Cells", root);
  for (int c = 0; c < map.width; ++c)
    for (int r = 0; r < map.height; ++r) {
      SceneObject* o = scene_->CreateObject("Node_" + std::to_string(c) + "_" + std::to_string(r), cells);
      Node* n = o->AddComponent<Node>();
      // The cell reads the controller's copy of the map, so that copy is assigned before this
      // loop. Positions are simply column and row, one unit per cell.
      n->SetNodedata(r, c, grid_->mapData, nullptr, {static_cast<float>(c), static_cast<float>(r)});
      o->localPosition = n->mapPos;
      grid_->listNode.push_back(n);
    }
  // The index is rebuilt only once the list holds every cell.
  grid_->RebuildGridIndex();
  if (specials == Specials::Restored) AddBoardSpecials(*this);
  // Each cell takes its kind, then its picture (and its specials), exactly as
  // a saved board is restored.
  grid_->SetTypeForLoadedMap();
}

HeadlessBoard::~HeadlessBoard() = default;

namespace {
// For example 'c' gives 2 and '7' gives 33; an unknown character gives -2.
int PictureOf(char ch) {
  if (ch >= 'a' && ch <= 'z') return ch - 'a';
  if (ch >= '0' && ch <= '9') return 26 + (ch - '0');
  return -2;
}
char CharOf(const Node& n) {
  switch (n.nodeType) {
    case NODE_TYPE::BORDER: return '#';
    case NODE_TYPE::EMPTY: return '.';
    case NODE_TYPE::BLOCK: return 'X';
    case NODE_TYPE::NORMAL: break;
  }
  // Any negative type prints as a gone tile, while 36 and above have no character left and print
  // '?'.
  if (n.type < 0) return '_';
  if (n.type < 26) return static_cast<char>('a' + n.type);
  if (n.type < 36) return static_cast<char>('0' + n.type - 26);
  return '?';
}
}  // namespace

SaveableMap MapFromRows(const std::vector<std::string>& rows, GravityDirection gravity) {
  SaveableMap map;
  map.gravity = gravity;
  map.height = static_cast<int>(rows.size());
  map.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  map.listNode = std::make_shared<std::vector<NodeSaveable>>();
  for (int c = 0; c < map.width; ++c)
    for (int r = 0; r < map.height; ++r) {
      // Text runs top down but rows count upwards: with seven rows, row 0 reads rows[6]. The first
      // row sets the width, so no other may be shorter.
      const char ch = rows[map.height - 1 - r][c];
      NodeSaveable n(r, c, kNoTile, NODE_TYPE::NORMAL);
      n.bombTime = -1;
      switch (ch) {
        case '#': n.nodeType = NODE_TYPE::BORDER; break;
        case '.': n.nodeType = NODE_TYPE::EMPTY; break;
        case 'X': n.nodeType = NODE_TYPE::BLOCK; n.valueType = kBlockType; break;
        case '_': break;
        default: n.valueType = PictureOf(ch); break;
      }
      map.listNode->push_back(n);
    }
  return map;
}

std::vector<std::string> RowsFromBoard(GameGridManager& grid) {
  const int w = grid.mapData.width, h = grid.mapData.height;
  // A position without a cell stays a space.
  std::vector<std::string> rows(h, std::string(w, ' '));
  for (int c = 0; c < w; ++c)
    for (int r = 0; r < h; ++r)
      if (Node* n = grid.GetNode(c, r)) rows[h - 1 - r][c] = CharOf(*n);
  return rows;
}
