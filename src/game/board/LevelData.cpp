/*
 * Builds the record of one play, looks up its cells, and converts level assets to and from JSON. A
 * record made from an asset holds the authored cells and the asset itself; one made from a saved
 * map holds only the saved cell list. The lookups depend on that choice, and those whose source is
 * absent answer null or zero. Enums travel through JSON as plain integers, so their numeric values
 * are part of the file format.
 */
#include "game/board/LevelData.h"

#include "game/flow/SavedRecords.h"

// The table is indexed by the enum value, so 13 gives "CenterIn". A new rule needs its name at the
// matching position and a larger kGravityCount.
const char* GravityName(GravityDirection g) {
  static const char* const names[kGravityCount] = {
      "None", "Up", "Down", "Left", "Right", "TopCenter_BottomCenter", "CenterTop_CenterBottom",
      "LeftCenter_RightCenter", "CenterLeft_CenterRight", "TopRight_BottomLeft", "TopLeft_BottomRight",
      "LeftUp_RightDown", "LeftDown_RightUp", "CenterIn", "CenterOut", "Orderable_LeftUp", "Orderable_LeftUp_Right",
      "Orderable_LeftUp_RightDown", "Orderable_LeftDown", "Orderable_LeftDown_Right", "Orderable_LeftDown_RightUp",
      "Orderable_RightUp", "Orderable_RightUp_Left", "Orderable_RightUp_LeftDown", "Orderable_RightDown",
      "Orderable_RightDown_Left", "Orderable_RightDown_LeftUp", "Orderable_UpLeft", "Orderable_UpLeft_Down",
      "Orderable_UpLeft_DownRight", "Orderable_UpRight", "Orderable_UpRight_Down", "Orderable_UpRight_DownLeft",
      "Orderable_DownLeft", "Orderable_DownLeft_Up", "Orderable_DownLeft_UpRight", "Orderable_DownRight",
      "Orderable_DownRight_Up", "Orderable_DownRight_UpLeft"};
  const int i = static_cast<int>(g);
  // An out-of-range value prints as its number, like an enum without a name.
  if (i < 0 || i >= kGravityCount) {
    // The buffer belongs to the thread and is reused, so the returned text lasts only until the
    // next out-of-range call on that thread.
    static thread_local std::string buf;
    buf = std::to_string(i);
    return buf.c_str();
  }
  return names[i];
}

const char* NodeTypeName(NODE_TYPE t) {
  switch (t) {
    case NODE_TYPE::BORDER: return "BORDER";
    case NODE_TYPE::EMPTY: return "EMPTY";
    case NODE_TYPE::NORMAL: return "NORMAL";
    case NODE_TYPE::BLOCK: return "BLOCK";
  }
  // Reached by a number that was cast to the enum without being one of its kinds.
  return "?";
}

// The asset must not be null. Moving d into editableData has to come last, as the other
// initialisers still read through it; members are initialised in declaration order, so
// editableData must also stay declared last. Both time and maxTime start at the authored time.
LevelData::LevelData(std::shared_ptr<EditableData> d)
    : gravity(d->gravity), difficult(d->difficult), time(d->time), width(d->width), height(d->height),
      scoreFor1Star(d->scoreFor1Star), scoreFor2Star(d->scoreFor2Star), scoreFor3Star(d->scoreFor3Star),
      coin1Star(d->coin1Star), coin2Star(d->coin2Star), coin3Star(d->coin3Star),
      BonusCoinForSpecificLevel(d->BonusCoinForSpecificLevel), isChallenge(d->isChallenge), score(0),
      maxTime(d->time), levelID(d->LevelID()), serializableNodes(d->serializableNodes), editableData(std::move(d)) {}

// Score and maxTime continue from the save instead of starting afresh. No asset is attached, so
// GetNumberHammer gives 0 and GetListBommbTimer gives nullptr on such a record.
LevelData::LevelData(const SaveableMap& m)
    : gravity(m.gravity), difficult(m.difficult), time(m.time), width(m.width), height(m.height),
      scoreFor1Star(m.scoreFor1Star), scoreFor2Star(m.scoreFor2Star), scoreFor3Star(m.scoreFor3Star),
      coin1Star(m.coin1Star), coin2Star(m.coin2Star), coin3Star(m.coin3Star),
      BonusCoinForSpecificLevel(m.BonusCoinForSpecificLevel), isChallenge(m.isChallenge), score(m.score),
      maxTime(m.maxTime), levelID(m.levelID), listNode(m.listNode) {}

// Walks the list and returns the first match. The pointer leads into the shared vector, so it goes
// stale if that vector reallocates.
const NodeSaveable* LevelData::GetNode(int col, int row) const {
  if (!listNode) return nullptr;
  for (const auto& n : *listNode)
    if (n.col == col && n.row == row) return &n;
  return nullptr;
}

const SaveableNode* LevelData::GetSaveableNode(int col, int row) const {
  if (!serializableNodes) return nullptr;
  for (const auto& n : *serializableNodes)
    if (n.col == col && n.row == row) return &n;
  return nullptr;
}

// Counts the authored cells, not those still in play, so the result does not fall as tiles are
// matched; a record from a saved map gives 0.
int LevelData::GetActiveNode() const {
  int count = 0;
  if (serializableNodes)
    for (const auto& n : *serializableNodes) count += n.nodeType == NODE_TYPE::NORMAL;
  return count;
}

int LevelData::GetNumberHammer() const { return editableData ? editableData->numberHammer : 0; }

const std::vector<int>* LevelData::GetListBommbTimer() const {
  return editableData ? &editableData->bombTimer : nullptr;
}

void to_json(Json& j, const SaveableNode& n) {
  j = Json{{"row", n.row}, {"col", n.col}, {"type", n.type}, {"isborder", n.isborder},
           {"nodeType", static_cast<int>(n.nodeType)}};
}

void from_json(const Json& j, SaveableNode& n) {
  // Start from defaults so that nothing of the cell's earlier contents survives.
  n = SaveableNode();
  JsonRead(j, "row", n.row);
  JsonRead(j, "col", n.col);
  JsonRead(j, "type", n.type);
  JsonRead(j, "isborder", n.isborder);
  // Read through an integer that begins as the default kind, NORMAL, and cast back afterwards.
  int kind = static_cast<int>(n.nodeType);
  JsonRead(j, "nodeType", kind);
  n.nodeType = static_cast<NODE_TYPE>(kind);
}

void to_json(Json& j, const EditableData& d) {
  j = Json{{"gravity", static_cast<int>(d.gravity)},
           {"difficult", d.difficult},
           {"time", d.time},
           {"scoreFor1Star", d.scoreFor1Star},
           {"scoreFor2Star", d.scoreFor2Star},
           {"scoreFor3Star", d.scoreFor3Star},
           {"coin1Star", d.coin1Star},
           {"coin2Star", d.coin2Star},
           {"coin3Star", d.coin3Star},
           {"BonusCoinForSpecificLevel", d.BonusCoinForSpecificLevel},
           {"bombTimer", d.bombTimer},
           {"numberHammer", d.numberHammer},
           {"isChallenge", d.isChallenge},
           {"width", d.width},
           {"height", d.height}};
  if (!d.pictureThemes.empty()) j["pictureThemes"] = d.pictureThemes;  // only where a level names themes
  // No list is written as null and an empty one as an empty array, so reading back keeps the two
  // apart.
  j["serializableNodes"] = d.serializableNodes ? Json(*d.serializableNodes) : Json(nullptr);
}

void from_json(const Json& j, EditableData& d) {
  // This also sets the level number back to 0, so LevelID must be set after reading, not before.
  d = EditableData();
  int gravity = 0;
  JsonRead(j, "gravity", gravity);
  // The cast keeps a number outside the rules: GravityName prints it as digits, GravityGuide gives
  // no arrows and OnMoveMap takes its default branch.
  d.gravity = static_cast<GravityDirection>(gravity);
  JsonRead(j, "difficult", d.difficult);
  JsonRead(j, "time", d.time);
  JsonRead(j, "scoreFor1Star", d.scoreFor1Star);
  JsonRead(j, "scoreFor2Star", d.scoreFor2Star);
  JsonRead(j, "scoreFor3Star", d.scoreFor3Star);
  JsonRead(j, "coin1Star", d.coin1Star);
  JsonRead(j, "coin2Star", d.coin2Star);
  JsonRead(j, "coin3Star", d.coin3Star);
  JsonRead(j, "BonusCoinForSpecificLevel", d.BonusCoinForSpecificLevel);
  JsonRead(j, "bombTimer", d.bombTimer);
  JsonRead(j, "numberHammer", d.numberHammer);
  JsonRead(j, "isChallenge", d.isChallenge);
  JsonRead(j, "width", d.width);
  JsonRead(j, "height", d.height);
  JsonRead(j, "pictureThemes", d.pictureThemes);
  auto it = j.find("serializableNodes");
  if (it != j.end() && !it->is_null()) {
    // A new vector is made instead of refilling the old one, so a LevelData that shares the
    // earlier list keeps its cells unchanged.
    d.serializableNodes = std::make_shared<std::vector<SaveableNode>>();
    JsonReadValue(*it, "serializableNodes", *d.serializableNodes);
  }
}
