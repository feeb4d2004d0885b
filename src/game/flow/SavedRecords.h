#pragma once
// The records kept in the preference store: the level in progress
// (SaveableMap with its NodeSaveable cells) and the best result of a level
// (FinishLevelData). Written compact, members in this order, read by name.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "game/board/LevelData.h"

class Node;

struct NodeSaveable {
  int row = 0;
  int col = 0;
  int valueType = 0;
  NODE_TYPE nodeType = NODE_TYPE::BORDER;
  int bombTime = 0;
  int bombTotalTime = 0;
  bool isHammer = false;

  NodeSaveable() = default;
  NodeSaveable(int _row, int _col, int _valueType, NODE_TYPE _nodeType)
      : row(_row), col(_col), valueType(_valueType), nodeType(_nodeType) {}
  // Snapshot of a tile: bombTime is the bomb's whole seconds left (1 for a
  // fraction), -1 without a bomb.
  explicit NodeSaveable(const Node& _node);
};

template <>
inline constexpr const char* kJsonRecordNoun<NodeSaveable> = "a cell object";

struct SaveableMap {
  GravityDirection gravity = GravityDirection::None;
  int difficult = 0;
  int time = 0;
  int width = 8;
  int height = 8;
  int scoreFor1Star = 10;
  int scoreFor2Star = 20;
  int scoreFor3Star = 30;
  int coin1Star = 5;
  int coin2Star = 7;
  int coin3Star = 10;
  int BonusCoinForSpecificLevel = 5;
  int levelID = 0;
  std::shared_ptr<std::vector<NodeSaveable>> listNode;  // none in a parameterless map
  bool isChallenge = false;
  int score = 0;
  int maxTime = 0;

  SaveableMap() = default;
  SaveableMap(const LevelData& _levelData, int _time, const std::vector<Node*>& _nodes, int _score);

  void DebugData() const;
};

struct FinishLevelData {
  int level = 0;
  int bestScore = 0;
  int star = 0;

  FinishLevelData() = default;
  FinishLevelData(int _level, int _coin, int _star) : level(_level), bestScore(_coin), star(_star) {}
};

void to_json(Json& j, const NodeSaveable& n);
void from_json(const Json& j, NodeSaveable& n);
void to_json(Json& j, const SaveableMap& m);
void from_json(const Json& j, SaveableMap& m);
void to_json(Json& j, const FinishLevelData& f);
void from_json(const Json& j, FinishLevelData& f);

// The stored text of a map: ToJson(m) to the byte, without building a tree.
std::string SaveableMapText(const SaveableMap& m);
// The text a level in progress is stored as: SaveableMapText followed by
// spaces up to a multiple of kStoredMapStep bytes (JSON allows them; every
// reader reads it as the map). A move rarely changes the text's length by a
// step, and the store rewrites a value of the same size in place, writing
// only the pages whose bytes changed instead of the whole record.
constexpr size_t kStoredMapStep = 256;
std::string StoredMapText(const SaveableMap& m);

// Limits of a board a saved map or a board file may describe.
constexpr int kMinBoardSide = 3;
constexpr int kMaxBoardSide = 64;

// The first fault of a saved map as a board: a size out of range, a gravity
// rule that does not exist, a cell outside the grid or of an unknown kind, a
// grid position with no cell or with two. Empty when sound. Saved maps come
// from disk, so everything that restores one checks it first.
std::string ValidateBoardMap(const SaveableMap& map);

// Reads a SaveableMap from JSON text; on failure returns nullopt and sets
// `fault` (not JSON, a member of the wrong type, or a ValidateBoardMap fault).
std::optional<SaveableMap> ParseBoardMap(const std::string& text, std::string& fault);
