#include "content/HeadlessBoard.h"

#include <set>

#include "game/board/Node.h"

std::string ValidateBoardMap(const SaveableMap& map) {
  auto side = [](const char* name, int v) -> std::string {
    if (v < kMinBoardSide || v > kMaxBoardSide)
      return std::string(name) + " " + std::to_string(v) + " is outside " + std::to_string(kMinBoardSide) + ".." +
             std::to_string(kMaxBoardSide);
    return {};
  };
  if (auto f = side("width", map.width); !f.empty()) return f;
  if (auto f = side("height", map.height); !f.empty()) return f;
  if (!map.listNode) return "listNode is missing";
  std::vector<int> seen(static_cast<size_t>(map.width) * map.height, 0);
  for (size_t i = 0; i < map.listNode->size(); ++i) {
    const NodeSaveable& n = (*map.listNode)[i];
    const std::string where = "listNode[" + std::to_string(i) + "]";
    if (n.col < 0 || n.col >= map.width || n.row < 0 || n.row >= map.height)
      return where + " at col " + std::to_string(n.col) + ", row " + std::to_string(n.row) + " is outside the grid";
    const int kind = static_cast<int>(n.nodeType);
    if (kind < 0 || kind > 3) return where + " has nodeType " + std::to_string(kind) + ", not 0..3";
    if (++seen[static_cast<size_t>(n.col) * map.height + n.row] > 1)
      return "grid position col " + std::to_string(n.col) + ", row " + std::to_string(n.row) + " has two cells";
  }
  for (int c = 0; c < map.width; ++c)
    for (int r = 0; r < map.height; ++r)
      if (!seen[static_cast<size_t>(c) * map.height + r])
        return "grid position col " + std::to_string(c) + ", row " + std::to_string(r) + " has no cell";
  return {};
}

std::optional<SaveableMap> ParseBoardMap(const std::string& text, std::string& fault) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    fault = "not valid JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    fault = "not a JSON object";
    return std::nullopt;
  }
  SaveableMap map;
  try {
    map = j.get<SaveableMap>();
  } catch (const Json::exception& e) {
    fault = std::string("a member has the wrong type (") + e.what() + ")";
    return std::nullopt;
  }
  fault = ValidateBoardMap(map);
  if (!fault.empty()) return std::nullopt;
  return map;
}

HeadlessBoard::HeadlessBoard(const SaveableMap& map) : scene_(std::make_unique<Scene>()) {
  SceneObject* root = scene_->CreateObject("Board");
  grid_ = root->AddComponent<GameGridManager>();
  grid_->mapData = LevelData(map);
  SceneObject* cells = scene_->CreateObject("Cells", root);
  for (int c = 0; c < map.width; ++c)
    for (int r = 0; r < map.height; ++r) {
      SceneObject* o = scene_->CreateObject("Node_" + std::to_string(c) + "_" + std::to_string(r), cells);
      Node* n = o->AddComponent<Node>();
      n->SetNodedata(r, c, grid_->mapData, nullptr, {static_cast<float>(c), static_cast<float>(r)});
      o->localPosition = n->mapPos;
      const NodeSaveable* saved = grid_->mapData.GetNode(c, r);
      n->SetNodeType(saved->nodeType);
      n->SetType(saved->valueType);
      grid_->listNode.push_back(n);
    }
  grid_->RebuildGridIndex();
}

HeadlessBoard::~HeadlessBoard() = default;

namespace {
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
  std::vector<std::string> rows(h, std::string(w, ' '));
  for (int c = 0; c < w; ++c)
    for (int r = 0; r < h; ++r)
      if (Node* n = grid.GetNode(c, r)) rows[h - 1 - r][c] = CharOf(*n);
  return rows;
}
