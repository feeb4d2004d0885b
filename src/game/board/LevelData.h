#pragma once
// The level asset (EditableData), its authored cells (SaveableNode), the cell
// kinds, the gravity rules, and the per-play record (LevelData).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Json.h"

enum class NODE_TYPE : int32_t { BORDER = 0, EMPTY = 1, NORMAL = 2, BLOCK = 3 };

enum class GravityDirection : int32_t {
  None = 0,
  Up = 1,
  Down = 2,
  Left = 3,
  Right = 4,
  TopCenter_BottomCenter = 5,
  CenterTop_CenterBottom = 6,
  LeftCenter_RightCenter = 7,
  CenterLeft_CenterRight = 8,
  TopRight_BottomLeft = 9,
  TopLeft_BottomRight = 10,
  LeftUp_RightDown = 11,
  LeftDown_RightUp = 12,
  CenterIn = 13,
  CenterOut = 14,
  Orderable_LeftUp = 15,
  Orderable_LeftUp_Right = 16,
  Orderable_LeftUp_RightDown = 17,
  Orderable_LeftDown = 18,
  Orderable_LeftDown_Right = 19,
  Orderable_LeftDown_RightUp = 20,
  Orderable_RightUp = 21,
  Orderable_RightUp_Left = 22,
  Orderable_RightUp_LeftDown = 23,
  Orderable_RightDown = 24,
  Orderable_RightDown_Left = 25,
  Orderable_RightDown_LeftUp = 26,
  Orderable_UpLeft = 27,
  Orderable_UpLeft_Down = 28,
  Orderable_UpLeft_DownRight = 29,
  Orderable_UpRight = 30,
  Orderable_UpRight_Down = 31,
  Orderable_UpRight_DownLeft = 32,
  Orderable_DownLeft = 33,
  Orderable_DownLeft_Up = 34,
  Orderable_DownLeft_UpRight = 35,
  Orderable_DownRight = 36,
  Orderable_DownRight_Up = 37,
  Orderable_DownRight_UpLeft = 38,
};
constexpr int kGravityCount = 39;
const char* GravityName(GravityDirection g);
const char* NodeTypeName(NODE_TYPE t);

constexpr int kNoTile = -1;
constexpr int kBlockType = 999;

// Bounds of sound records. Beyond them a value comes only from a damaged or
// hostile file; within them sums of a few stay far from the int limit.
constexpr int kMaxClockSeconds = 24 * 60 * 60;  // a clock longer than a day
constexpr int kMaxScore = 1'000'000'000;
constexpr int kMaxCoinReward = 1'000'000;  // coins one level pays for one of its rewards
constexpr int kDefaultDifficult = 5;       // the pictures a level of `difficult` 0 or less deals
constexpr size_t kMaxPictureThemes = 8;    // themes one level may name
constexpr size_t kMaxThemeNameBytes = 40;

struct SaveableNode {
  int row = 0;
  int col = 0;
  int type = 0;
  bool isborder = false;
  NODE_TYPE nodeType = NODE_TYPE::NORMAL;

  SaveableNode() = default;
  SaveableNode(int _row, int _col, int _type, bool _isborder)
      : row(_row), col(_col), type(_type), isborder(_isborder),
        nodeType(_isborder ? NODE_TYPE::BORDER : NODE_TYPE::NORMAL) {}
};

template <>
inline constexpr const char* kJsonRecordNoun<SaveableNode> = "a cell object";

struct EditableData {
  GravityDirection gravity = GravityDirection::None;
  int difficult = 0;
  int time = 0;
  int scoreFor1Star = 10;
  int scoreFor2Star = 20;
  int scoreFor3Star = 30;
  int coin1Star = 5;
  int coin2Star = 7;
  int coin3Star = 10;
  int BonusCoinForSpecificLevel = 5;
  std::vector<int> bombTimer;
  int numberHammer = 0;
  bool isChallenge = false;
  int width = 8;
  int height = 8;
  std::shared_ptr<std::vector<SaveableNode>> serializableNodes;  // none until authored
  // Optional: the picture table's themes a new board deals from (the first
  // `difficult` of their pictures); empty deals pictures 0 .. difficult - 1.
  std::vector<std::string> pictureThemes;

  int LevelID() const { return levelID; }
  void LevelID(int id) { levelID = id; }

 private:
  int levelID = 0;
};

struct SaveableMap;
struct NodeSaveable;

class LevelData {
 public:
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
  bool isChallenge = false;
  int score = 0;
  int maxTime = 0;
  int levelID = 0;

  LevelData() = default;
  // A new board from the asset; the record shares the asset's lists.
  explicit LevelData(std::shared_ptr<EditableData> _editableData);
  // A resumed board from a saved map; shares the map's cell list.
  explicit LevelData(const SaveableMap& _map);

  const NodeSaveable* GetNode(int col, int row) const;
  const SaveableNode* GetSaveableNode(int col, int row) const;
  int GetActiveNode() const;
  bool IsNewMap() const { return listNode == nullptr; }
  int GetNumberHammer() const;
  // The asset's bomb clock list itself, or nullptr without an asset.
  const std::vector<int>* GetListBommbTimer() const;

  const std::shared_ptr<std::vector<SaveableNode>>& SerializableNodes() const { return serializableNodes; }
  const std::shared_ptr<std::vector<NodeSaveable>>& ListNode() const { return listNode; }
  const std::shared_ptr<EditableData>& Editable() const { return editableData; }

 private:
  std::shared_ptr<std::vector<SaveableNode>> serializableNodes;
  std::shared_ptr<std::vector<NodeSaveable>> listNode;
  std::shared_ptr<EditableData> editableData;
};

void to_json(Json& j, const SaveableNode& n);
void from_json(const Json& j, SaveableNode& n);
// Level files: EditableData field names; levelID is not written (the
// catalogue numbers its levels).
void to_json(Json& j, const EditableData& d);
void from_json(const Json& j, EditableData& d);
