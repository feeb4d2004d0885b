/*
 * Turns a level in progress and the best results of levels into JSON and back, and checks a
 * restored board before it is used. For storing, a SaveableMap copies the live tiles,
 * SaveableMapText writes them as compact text and StoredMapText pads that text. On the way back
 * ParseBoardMap reads the text into a SaveableMap and passes it to ValidateBoardMap, which reports
 * the first fault it meets. The member names are spelled out in to_json, SaveableMapText and
 * from_json, so a new or renamed member has to change in all three.
 */
#include "game/flow/SavedRecords.h"

#include <charconv>

#include "engine/Log.h"
#include "game/board/Node.h"

NodeSaveable::NodeSaveable(const Node& n)
    : row(n.row), col(n.col), valueType(n.type), nodeType(n.nodeType), bombTime(n.BombTimeLeft()),
      bombTotalTime(n.BombTotalTime), isHammer(n.IsHammer) {}

// The tiles are copied by value into a new list, so moves made later do not alter the snapshot.
// The pointers in _nodes must not be null, as each is dereferenced. Copies of the finished map
// share one listNode through the shared_ptr.
SaveableMap::SaveableMap(const LevelData& d, int _time, const std::vector<Node*>& _nodes, int _score)
    : gravity(d.gravity), difficult(d.difficult), time(_time), width(d.width), height(d.height),
      scoreFor1Star(d.scoreFor1Star), scoreFor2Star(d.scoreFor2Star), scoreFor3Star(d.scoreFor3Star),
      coin1Star(d.coin1Star), coin2Star(d.coin2Star), coin3Star(d.coin3Star),
      BonusCoinForSpecificLevel(d.BonusCoinForSpecificLevel), levelID(d.levelID),
      listNode(std::make_shared<std::vector<NodeSaveable>>()), isChallenge(d.isChallenge), score(_score),
      maxTime(d.maxTime) {
  listNode->reserve(_nodes.size());
  for (const Node* n : _nodes) listNode->emplace_back(*n);
}

void SaveableMap::DebugData() const {
  Log::Info(std::string("GravitiDiraction: ") + GravityName(gravity) + ", time: " + std::to_string(time) +
            ", width: " + std::to_string(width) + ", height " + std::to_string(height));
}

void to_json(Json& j, const NodeSaveable& n) {
  j = Json{{"row", n.row},
           {"col", n.col},
           {"valueType", n.valueType},
           {"nodeType", static_cast<int>(n.nodeType)},
           {"bombTime", n.bombTime},
           {"bombTotalTime", n.bombTotalTime},
           {"isHammer", n.isHammer}};
}

void from_json(const Json& j, NodeSaveable& n) {
  // Starting from the defaults keeps anything the object held before from mixing with the record.
  n = NodeSaveable();
  JsonRead(j, "row", n.row);
  JsonRead(j, "col", n.col);
  JsonRead(j, "valueType", n.valueType);
  // The kind passes through an int seeded with the default, so a value left unread stays BORDER.
  // The cast back accepts numbers that are no kind; ValidateBoardMap refuses those outside 0..3.
  int kind = static_cast<int>(n.nodeType);
  JsonRead(j, "nodeType", kind);
  n.nodeType = static_cast<NODE_TYPE>(kind);
  JsonRead(j, "bombTime", n.bombTime);
  JsonRead(j, "bombTotalTime", n.bombTotalTime);
  JsonRead(j, "isHammer", n.isHammer);
}

void to_json(Json& j, const SaveableMap& m) {
  // Keep these members in step with SaveableMapText, which has to give the same text. A map
  // without a list writes null, while an empty list writes [].
  j = Json{{"gravity", static_cast<int>(m.gravity)},
           {"difficult", m.difficult},
           {"time", m.time},
           {"width", m.width},
           {"height", m.height},
           {"scoreFor1Star", m.scoreFor1Star},
           {"scoreFor2Star", m.scoreFor2Star},
           {"scoreFor3Star", m.scoreFor3Star},
           {"coin1Star", m.coin1Star},
           {"coin2Star", m.coin2Star},
           {"coin3Star", m.coin3Star},
           {"BonusCoinForSpecificLevel", m.BonusCoinForSpecificLevel},
           {"levelID", m.levelID},
           {"listNode", m.listNode ? Json(*m.listNode) : Json(nullptr)},
           {"isChallenge", m.isChallenge},
           {"score", m.score},
           {"maxTime", m.maxTime}};
}

namespace {
// Appends "key":value without a comma, which the caller adds. The key is not escaped, so it must
// hold no quotes or backslashes.
void Put(std::string& out, const char* key, int v) {
  out += '"';
  out += key;
  out += "\":";
  // The longest 32-bit int, -2147483648, takes 11 characters, so the buffer cannot run out and the
  // error code of to_chars needs no check.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out.append(digits, end);
}
// Without this overload a bool would convert to int and be written as 1 or 0 instead of true or
// false.
void Put(std::string& out, const char* key, bool v) {
  out += '"';
  out += key;
  out += "\":";
  out += v ? "true" : "false";
}
}  // namespace

// The same text as Json(m).dump(), written straight into one string: a map is
// saved after every settled move, and building the tree first cost more than
// the write.
std::string StoredMapText(const SaveableMap& m) {
  std::string text = SaveableMapText(m);
  // The outer remainder stops a text that already fits from gaining a whole extra step. 1000 bytes
  // leave 232 over, so 24 spaces bring them to 1024; 1024 bytes leave 0, and 256 % 256 adds none.
  text.append((kStoredMapStep - text.size() % kStoredMapStep) % kStoredMapStep, ' ');
  return text;
}

std::string SaveableMapText(const SaveableMap& m) {
  std::string out;
  // An estimate that spares regrowing the string: an 8 by 8 board reserves 400 + 64 * 104 = 7056
  // bytes. A longer text still fits, at the price of another allocation.
  out.reserve(400 + (m.listNode ? m.listNode->size() * 104 : 0));
  out += '{';
  Put(out, "gravity", static_cast<int>(m.gravity));
  out += ',';
  Put(out, "difficult", m.difficult);
  out += ',';
  Put(out, "time", m.time);
  out += ',';
  Put(out, "width", m.width);
  out += ',';
  Put(out, "height", m.height);
  out += ',';
  Put(out, "scoreFor1Star", m.scoreFor1Star);
  out += ',';
  Put(out, "scoreFor2Star", m.scoreFor2Star);
  out += ',';
  Put(out, "scoreFor3Star", m.scoreFor3Star);
  out += ',';
  Put(out, "coin1Star", m.coin1Star);
  out += ',';
  Put(out, "coin2Star", m.coin2Star);
  out += ',';
  Put(out, "coin3Star", m.coin3Star);
  out += ',';
  Put(out, "BonusCoinForSpecificLevel", m.BonusCoinForSpecificLevel);
  out += ',';
  Put(out, "levelID", m.levelID);
  out += ",\"listNode\":";
  // Null and [] stay distinct, because from_json turns the first into no list and the second into
  // an empty one.
  if (!m.listNode) {
    out += "null";
  } else {
    out += '[';
    bool first = true;
    for (const NodeSaveable& n : *m.listNode) {
      if (!first) out += ',';
      first = false;
      out += '{';
      Put(out, "row", n.row);
      out += ',';
      Put(out, "col", n.col);
      out += ',';
      Put(out, "valueType", n.valueType);
      out += ',';
      Put(out, "nodeType", static_cast<int>(n.nodeType));
      out += ',';
      Put(out, "bombTime", n.bombTime);
      out += ',';
      Put(out, "bombTotalTime", n.bombTotalTime);
      out += ',';
      Put(out, "isHammer", n.isHammer);
      out += '}';
    }
    out += ']';
  }
  out += ',';
  Put(out, "isChallenge", m.isChallenge);
  out += ',';
  Put(out, "score", m.score);
  out += ',';
  Put(out, "maxTime", m.maxTime);
  out += '}';
  return out;
}

void from_json(const Json& j, SaveableMap& m) {
  m = SaveableMap();
  // Gravity is stored as a number, and the cast below takes whatever was read. The range is
  // checked later, in ValidateBoardMap.
  int gravity = 0;
  JsonRead(j, "gravity", gravity);
  m.gravity = static_cast<GravityDirection>(gravity);
  JsonRead(j, "difficult", m.difficult);
  JsonRead(j, "time", m.time);
  JsonRead(j, "width", m.width);
  JsonRead(j, "height", m.height);
  JsonRead(j, "scoreFor1Star", m.scoreFor1Star);
  JsonRead(j, "scoreFor2Star", m.scoreFor2Star);
  JsonRead(j, "scoreFor3Star", m.scoreFor3Star);
  JsonRead(j, "coin1Star", m.coin1Star);
  JsonRead(j, "coin2Star", m.coin2Star);
  JsonRead(j, "coin3Star", m.coin3Star);
  JsonRead(j, "BonusCoinForSpecificLevel", m.BonusCoinForSpecificLevel);
  JsonRead(j, "levelID", m.levelID);
  // A missing or null member leaves the pointer null, as the reset above made it. Otherwise the
  // cells go into a new vector, so maps that shared the old list are not touched.
  auto it = j.find("listNode");
  if (it != j.end() && !it->is_null()) {
    m.listNode = std::make_shared<std::vector<NodeSaveable>>();
    JsonReadValue(*it, "listNode", *m.listNode);
  }
  JsonRead(j, "isChallenge", m.isChallenge);
  JsonRead(j, "score", m.score);
  JsonRead(j, "maxTime", m.maxTime);
}

void to_json(Json& j, const FinishLevelData& f) {
  j = Json{{"level", f.level}, {"bestScore", f.bestScore}, {"star", f.star}};
}

void from_json(const Json& j, FinishLevelData& f) {
  f = FinishLevelData();
  JsonRead(j, "level", f.level);
  JsonRead(j, "bestScore", f.bestScore);
  JsonRead(j, "star", f.star);
}

// The order of the checks matters: the sides come first because the table of grid positions is
// sized and indexed by them, and the list is tested for null before it is walked.
std::string ValidateBoardMap(const SaveableMap& map) {
  // Gives an empty string for a side within the limits, both ends included, so the callers can
  // return any other text as the fault.
  auto side = [](const char* name, int v) -> std::string {
    if (v < kMinBoardSide || v > kMaxBoardSide)
      return std::string(name) + " " + std::to_string(v) + " is outside " + std::to_string(kMinBoardSide) + ".." +
             std::to_string(kMaxBoardSide);
    return {};
  };
  if (auto f = side("width", map.width); !f.empty()) return f;
  if (auto f = side("height", map.height); !f.empty()) return f;
  if (const int g = static_cast<int>(map.gravity); g < 0 || g >= kGravityCount)
    return "gravity " + std::to_string(g) + " is not 0.." + std::to_string(kGravityCount - 1);
  // Clocks, scores and coins beyond these only come from a damaged record; a
  // clock near the int limit would not survive the float it counts in.
  const std::pair<const char*, int> clocks[] = {{"time", map.time}, {"maxTime", map.maxTime}};
  for (auto [name, v] : clocks)
    if (v > kMaxClockSeconds) return std::string(name) + " " + std::to_string(v) + " is longer than a day";
  const std::pair<const char*, int> scores[] = {{"score", map.score},
                                                {"scoreFor1Star", map.scoreFor1Star},
                                                {"scoreFor2Star", map.scoreFor2Star},
                                                {"scoreFor3Star", map.scoreFor3Star}};
  for (auto [name, v] : scores)
    if (v > kMaxScore) return std::string(name) + " " + std::to_string(v) + " is above " + std::to_string(kMaxScore);
  const std::pair<const char*, int> coins[] = {{"coin1Star", map.coin1Star},
                                               {"coin2Star", map.coin2Star},
                                               {"coin3Star", map.coin3Star},
                                               {"BonusCoinForSpecificLevel", map.BonusCoinForSpecificLevel}};
  for (auto [name, v] : coins)
    if (v < 0 || v > kMaxCoinReward)
      return std::string(name) + " " + std::to_string(v) + " is outside 0.." + std::to_string(kMaxCoinReward);
  if (!map.listNode) return "listNode is missing";
  // One counter for each grid position, at col * height + row: with height 10, col 2 and row 3
  // land on 23. The side limits above keep the table to at most 64 * 64 = 4096 entries.
  std::vector<int> seen(static_cast<size_t>(map.width) * map.height, 0);
  for (size_t i = 0; i < map.listNode->size(); ++i) {
    const NodeSaveable& n = (*map.listNode)[i];
    const std::string where = "listNode[" + std::to_string(i) + "] (col " + std::to_string(n.col) + ", row " +
                              std::to_string(n.row) + ")";
    // Has to come before the count below. On an 8 by 8 board, col 0 and row 9 would give index 9,
    // which belongs to col 1 and row 1, and larger values would leave the table.
    if (n.col < 0 || n.col >= map.width || n.row < 0 || n.row >= map.height)
      return where + " is outside the grid";
    const int kind = static_cast<int>(n.nodeType);
    if (kind < 0 || kind > 3) return where + " has nodeType " + std::to_string(kind) + ", not 0..3";
    // Pictures are looked up and grouped by their number; one beyond the
    // block value comes only from a damaged record.
    if (n.valueType > kBlockType)
      return where + " has valueType " + std::to_string(n.valueType) + ", above " + std::to_string(kBlockType);
    // Only the upper end is tested, since a bombTime of -1 is the normal value of a tile without a
    // bomb.
    for (auto [name, v] : {std::pair{"bombTime", n.bombTime}, std::pair{"bombTotalTime", n.bombTotalTime}})
      if (v > kMaxClockSeconds) return where + " has " + name + " " + std::to_string(v) + ", longer than a day";
    // The counter is raised before the comparison, so the first cell at a position gives 1 and
    // passes, and a second gives 2 and is reported.
    if (++seen[static_cast<size_t>(n.col) * map.height + n.row] > 1)
      return "grid position col " + std::to_string(n.col) + ", row " + std::to_string(n.row) + " has two cells";
  }
  // No counter is above 1 by now, so a zero marks a gap. A board that gets through has exactly
  // width * height cells, in whatever order they are listed.
  for (int c = 0; c < map.width; ++c)
    for (int r = 0; r < map.height; ++r)
      if (!seen[static_cast<size_t>(c) * map.height + r])
        return "grid position col " + std::to_string(c) + ", row " + std::to_string(r) + " has no cell";
  return {};
}

std::optional<SaveableMap> ParseBoardMap(const std::string& text, std::string& fault) {
  auto map = ParseJsonRecord<SaveableMap>(text, fault);
  if (!map) return std::nullopt;
  // Assigned on success too, which clears a message the caller's string may still hold from an
  // earlier attempt.
  fault = ValidateBoardMap(*map);
  if (!fault.empty()) return std::nullopt;
  return map;
}
