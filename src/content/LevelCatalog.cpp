/*
 * Turns an index of level file names into level records, and reports in words what is wrong with
 * each file. A level file goes through ReadJsonFile, then CheckLevelJson for member types and
 * unknown names, then conversion to EditableData, then ValidateLevel for values and the grid; each
 * stage appends to the same fault list. Loading leaves a null in place of a level with a fault,
 * while CheckLevelPath returns the faults of the whole set as lines. The position in the index is
 * the level number, so an unusable entry still takes up a place.
 */
#include "content/LevelCatalog.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "content/HeadlessBoard.h"
#include "content/PictureTable.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {
// 8.0 is a whole number; 2.5 and 5000000000 are not an int.
bool IsInt(const Json& j) { return JsonWholeNumber<int>(j).has_value(); }

// Gaps in a cell list are listed one by one up to this many; the rest are
// summed up in one line (an empty list would otherwise flood the report).
constexpr size_t kGapsListed = 8;

// Numbers are split so that the message fits beside "must be a whole number": 2.5 is called a
// fraction, while 5000000000 is whole but too large for an int and is called just a number. Other
// values take the name that JsonKind gives.
std::string TypeName(const Json& j) {
  if (j.is_number_float() && !JsonIsWhole(j)) return "a fraction";
  if (j.is_number()) return "a number";
  return JsonKind(j);
}


// The shapes a level member can have. Cells is the one that makes CheckMember call itself, for the
// members of each cell object.
enum class Kind { Int, Bool, IntList, StringList, Cells };

// Appends a fault for each place where v lacks the shape that kind asks for, with a path such as
// serializableNodes[3].row in front. Only types are judged here; ranges and the grid wait for
// ValidateLevel, which needs the converted record.
void CheckMember(const std::string& field, const Json& v, Kind kind, std::vector<std::string>& faults) {
  auto wrong = [&](const std::string& f, const char* want, const Json& got) {
    faults.push_back(f + ": must be " + want + ", is " + TypeName(got));
  };
  switch (kind) {
    case Kind::Int:
      if (!IsInt(v)) wrong(field, "a whole number", v);
      break;
    case Kind::Bool:
      if (!v.is_boolean()) wrong(field, "true or false", v);
      break;
    case Kind::IntList:
      if (!v.is_array()) {
        wrong(field, "a list of whole numbers", v);
        break;
      }
      for (size_t i = 0; i < v.size(); ++i)
        if (!IsInt(v[i])) wrong(field + "[" + std::to_string(i) + "]", "a whole number", v[i]);
      break;
    case Kind::StringList:
      if (!v.is_array()) {
        wrong(field, "a list of names", v);
        break;
      }
      // The loop includes index kMaxPictureThemes, so a huge list adds at most kMaxPictureThemes +
      // 1 lines here. The length itself is judged in ValidateLevel.
      for (size_t i = 0; i < v.size() && i <= kMaxPictureThemes; ++i)
        if (!v[i].is_string()) wrong(field + "[" + std::to_string(i) + "]", "a name", v[i]);
      break;
    case Kind::Cells: {
      if (v.is_null()) break;  // reported as missing by ValidateLevel
      if (!v.is_array()) {
        wrong(field, "a list of cells", v);
        break;
      }
      static const std::pair<const char*, Kind> cellMembers[] = {
          {"row", Kind::Int}, {"col", Kind::Int}, {"type", Kind::Int}, {"isborder", Kind::Bool}, {"nodeType", Kind::Int}};
      for (size_t i = 0; i < v.size(); ++i) {
        const std::string at = field + "[" + std::to_string(i) + "]";
        // The object test comes before find is used on the entry. An entry of another type gets
        // one line, and the loop goes on with the next cell.
        if (!v[i].is_object()) {
          wrong(at, "a cell object", v[i]);
          continue;
        }
        // Only members that are present are checked, so a cell that leaves one out gets no line
        // from here. These members are numbers and a flag, so the recursion goes one step deep.
        for (const auto& [name, k] : cellMembers)
          if (auto it = v[i].find(name); it != v[i].end()) CheckMember(at + "." + name, *it, k, faults);
      }
      break;
    }
  }
}

// Members of the wrong type, and members that are no level field (a typo
// would otherwise fall back to the default without a word).
void CheckLevelJson(const Json& j, std::vector<std::string>& faults) {
  // The one list of accepted field names, used twice: to check the members that are present, and
  // to find names that are not in it. A field added to the level record must be added here too, or
  // a file that uses it gets a fault and LoadLevelFiles leaves that level null.
  static const std::pair<const char*, Kind> members[] = {
      {"gravity", Kind::Int},        {"difficult", Kind::Int},     {"time", Kind::Int},
      {"scoreFor1Star", Kind::Int},  {"scoreFor2Star", Kind::Int}, {"scoreFor3Star", Kind::Int},
      {"coin1Star", Kind::Int},      {"coin2Star", Kind::Int},     {"coin3Star", Kind::Int},
      {"BonusCoinForSpecificLevel", Kind::Int},                    {"bombTimer", Kind::IntList},
      {"numberHammer", Kind::Int},   {"isChallenge", Kind::Bool},  {"width", Kind::Int},
      {"height", Kind::Int},         {"serializableNodes", Kind::Cells},
      {"pictureThemes", Kind::StringList}};
  for (const auto& [name, kind] : members)
    if (auto it = j.find(name); it != j.end()) CheckMember(name, *it, kind, faults);
  // This pass walks the file's own keys, as the lookup above cannot see a name it does not ask
  // for.
  for (const auto& [key, value] : j.items()) {
    bool known = false;
    for (const auto& m : members) known = known || key == m.first;
    if (!known) faults.push_back(Printable(key) + ": not a level field");
  }
}

std::string Cell(int col, int row) { return "col " + std::to_string(col) + ", row " + std::to_string(row); }

// The JSON of a level or index file; on any fault (not a readable regular
// file, too large, nested too deep, not JSON) appends it and returns discarded.
Json ReadJsonFile(const std::string& path, std::vector<std::string>& faults) {
  // Parsing is tried only after a successful read. Whichever step fails leaves j empty and its
  // reason in fault, so a single line covers both.
  std::string text, fault;
  std::optional<Json> j;
  if (ReadOutsideFile(path, text, fault)) j = ParseBoundedJson(text, fault);
  if (!j) {
    faults.push_back(fault);
    return Json(Json::value_t::discarded);
  }
  return std::move(*j);
}

// Puts the file name in front at the end, so the readers can write their lines without knowing who
// will show them.
void Prefix(const std::string& file, const std::vector<std::string>& faults, std::vector<std::string>& out) {
  for (const auto& f : faults) out.push_back(Printable(file) + ": " + f);
}
}  // namespace

std::string AssetDir() {
  // getenv gives null for an unset variable, so the pointer is tested before its first character
  // is read.
  if (const char* env = std::getenv("PATHPAIR_ASSETS"); env && *env) return env;
  return PATHPAIR_ASSET_DIR;
}

std::string DefaultLevelIndexPath() { return (fs::path(AssetDir()) / "levels" / "index.json").string(); }

// Goes on after a fault so that one run shows as many as possible. It ends early in two cases,
// when there is no cell list or no usable width and height, because the grid checks would have
// nothing to index. The plain fields come first and are therefore reported in those cases too.
std::vector<std::string> ValidateLevel(const EditableData& d) {
  std::vector<std::string> faults;
  const int gravity = static_cast<int>(d.gravity);
  if (gravity < 0 || gravity >= kGravityCount)
    faults.push_back("gravity: " + std::to_string(gravity) + " is not a gravity rule (0.." +
                     std::to_string(kGravityCount - 1) + ")");
  if (d.time <= 0) faults.push_back("time: the level clock must be positive, is " + std::to_string(d.time));
  if (d.time > kMaxClockSeconds)
    faults.push_back("time: " + std::to_string(d.time) + " seconds is longer than a day");
  for (auto [name, v] : {std::pair{"scoreFor1Star", d.scoreFor1Star}, std::pair{"scoreFor2Star", d.scoreFor2Star},
                         std::pair{"scoreFor3Star", d.scoreFor3Star}})
    if (v > kMaxScore) faults.push_back(std::string(name) + ": " + std::to_string(v) + " is above " + std::to_string(kMaxScore));
  for (auto [name, v] : {std::pair{"coin1Star", d.coin1Star}, std::pair{"coin2Star", d.coin2Star},
                         std::pair{"coin3Star", d.coin3Star},
                         std::pair{"BonusCoinForSpecificLevel", d.BonusCoinForSpecificLevel}})
    if (v < 0 || v > kMaxCoinReward)
      faults.push_back(std::string(name) + ": " + std::to_string(v) + " is outside 0.." + std::to_string(kMaxCoinReward));
  if (d.scoreFor3Star <= 0)
    faults.push_back("scoreFor3Star: must be positive, is " + std::to_string(d.scoreFor3Star));
  // The star scores must rise strictly, so equal values are a fault. With 100, 200 and 200 this
  // test passes and the next one adds a line.
  if (d.scoreFor2Star <= d.scoreFor1Star)
    faults.push_back("scoreFor2Star: " + std::to_string(d.scoreFor2Star) + " is not above scoreFor1Star " +
                     std::to_string(d.scoreFor1Star));
  if (d.scoreFor3Star <= d.scoreFor2Star)
    faults.push_back("scoreFor3Star: " + std::to_string(d.scoreFor3Star) + " is not above scoreFor2Star " +
                     std::to_string(d.scoreFor2Star));
  for (size_t i = 0; i < d.bombTimer.size(); ++i)
    if (d.bombTimer[i] <= 0)
      faults.push_back("bombTimer[" + std::to_string(i) + "]: a bomb clock must be positive, is " +
                       std::to_string(d.bombTimer[i]));
    else if (d.bombTimer[i] > kMaxClockSeconds)
      faults.push_back("bombTimer[" + std::to_string(i) + "]: " + std::to_string(d.bombTimer[i]) +
                       " seconds is longer than a day");
  if (d.numberHammer < 0) faults.push_back("numberHammer: must not be negative, is " + std::to_string(d.numberHammer));
  if (d.pictureThemes.size() > kMaxPictureThemes)
    faults.push_back("pictureThemes: more than " + std::to_string(kMaxPictureThemes) + " themes");
  // Entries past the limit are left out, since the line above already covers an overlong list. The
  // name length is in bytes, so a name with non-ASCII letters reaches the limit with fewer
  // characters.
  for (size_t i = 0; i < d.pictureThemes.size() && i < kMaxPictureThemes; ++i)
    if (d.pictureThemes[i].empty() || d.pictureThemes[i].size() > kMaxThemeNameBytes)
      faults.push_back("pictureThemes[" + std::to_string(i) + "]: a theme name of 1 to " +
                       std::to_string(kMaxThemeNameBytes) + " bytes");
  // The pictures are drawn below `difficult`; they must stay below the block value.
  if (d.difficult > kBlockType)
    faults.push_back("difficult: " + std::to_string(d.difficult) + " is above " + std::to_string(kBlockType));

  // Kept as a flag so that a bad width does not hide a bad height. The sizes that pass also bound
  // the grid allocated below.
  bool sizesOk = true;
  for (auto [name, v] : {std::pair{"width", d.width}, std::pair{"height", d.height}})
    if (v < kMinBoardSide || v > kMaxBoardSide) {
      faults.push_back(std::string(name) + ": " + std::to_string(v) + " is outside " + std::to_string(kMinBoardSide) +
                       ".." + std::to_string(kMaxBoardSide));
      sizesOk = false;
    }
  if (!d.serializableNodes) {
    faults.push_back("serializableNodes: missing");
    return faults;
  }
  if (!sizesOk) return faults;  // cells cannot be placed on a grid without a size

  const int w = d.width, h = d.height;
  // One counter for each grid position, stored column by column: on a board of height 9, col 2,
  // row 3 is index 2 * 9 + 3 = 21. The gap scan below must use the same formula.
  std::vector<int> seen(static_cast<size_t>(w) * h, 0);
  int tiles = 0;
  const auto& cells = *d.serializableNodes;
  for (size_t i = 0; i < cells.size(); ++i) {
    const SaveableNode& n = cells[i];
    const std::string at = "serializableNodes[" + std::to_string(i) + "]: ";
    if (n.col < 0 || n.col >= w || n.row < 0 || n.row >= h) {
      faults.push_back(at + Cell(n.col, n.row) + " is outside the " + std::to_string(w) + " x " + std::to_string(h) +
                       " grid");
      // A cell outside the grid has no index in seen, so it has to leave before the counter is
      // touched.
      continue;
    }
    // Counted before the kind is looked at, so a cell with a bad kind still fills its position and
    // is not reported again as a gap. A third cell for the same position gets a line as well.
    if (++seen[static_cast<size_t>(n.col) * h + n.row] > 1)
      faults.push_back(at + "a second cell for " + Cell(n.col, n.row));
    const int kind = static_cast<int>(n.nodeType);
    if (kind < 0 || kind > static_cast<int>(NODE_TYPE::BLOCK)) {
      faults.push_back(at + "nodeType " + std::to_string(kind) + " is not a cell kind (0..3)");
      // A cell of no known kind gets this one line: it skips the ring test and does not count as a
      // tile.
      continue;
    }
    // The ring is the outermost column and row on each side. On a board 8 wide and 6 high it is
    // columns 0 and 7 and rows 0 and 5.
    const bool ring = n.col == 0 || n.row == 0 || n.col == w - 1 || n.row == h - 1;
    if (ring && n.nodeType != NODE_TYPE::BORDER)
      faults.push_back(at + Cell(n.col, n.row) + " is on the ring but is " + NodeTypeName(n.nodeType) +
                       ", not BORDER");
    // The comparison adds 1 or 0. Only NORMAL cells count towards the pairing and bomb checks
    // below.
    tiles += n.nodeType == NODE_TYPE::NORMAL;
  }
  // Counts each empty position, while only the first kGapsListed get a line of their own. With 20
  // gaps, 8 are named and the closing line speaks of 12 more.
  size_t gaps = 0;
  for (int c = 0; c < w; ++c)
    for (int r = 0; r < h; ++r)
      if (!seen[static_cast<size_t>(c) * h + r] && ++gaps <= kGapsListed)
        faults.push_back("serializableNodes: no cell for " + Cell(c, r));
  if (gaps > kGapsListed)
    faults.push_back("serializableNodes: " + std::to_string(gaps - kGapsListed) + " more grid positions have no cell");
  if (tiles % 2 != 0)
    faults.push_back("serializableNodes: " + std::to_string(tiles) +
                     " NORMAL cells, an odd number: one tile would have no partner");
  // A negative hammer count has its own line above and is taken as 0 here, so that it cannot
  // cancel out bombs: 3 bombs and -2 hammers need 3 tiles, not 1.
  const long specials = static_cast<long>(d.bombTimer.size()) + std::max(d.numberHammer, 0);
  if (specials > tiles)
    faults.push_back("numberHammer: " + std::to_string(d.bombTimer.size()) + " bombs and " +
                     std::to_string(d.numberHammer) + " hammers need " + std::to_string(specials) +
                     " tiles, the board has " + std::to_string(tiles));
  return faults;
}

std::shared_ptr<EditableData> ReadLevelFile(const std::string& path, std::vector<std::string>& faults) {
  Json j = ReadJsonFile(path, faults);
  if (j.is_discarded()) return nullptr;
  if (!j.is_object()) {
    faults.push_back("must be a JSON object (a level), is " + TypeName(j));
    return nullptr;
  }
  // The caller's list may already hold lines, so the size is noted to tell whether this file has
  // added one.
  const size_t before = faults.size();
  // This has to look at the raw JSON: once converted, the record no longer shows an unknown name
  // or the type a value had in the file.
  CheckLevelJson(j, faults);
  auto level = std::make_shared<EditableData>();
  try {
    *level = j.get<EditableData>();
  } catch (const JsonFault& e) {
    // The member check above names the field; this only guards the reader.
    if (faults.size() == before) faults.push_back(e.what());
    // ValidateLevel needs a complete record, so a file that fails to convert gets only the lines
    // found so far.
    return nullptr;
  }
  // Also runs when the member check found something, provided the conversion went through. An
  // unknown field and a gap in the grid thus show up together.
  for (auto& f : ValidateLevel(*level)) faults.push_back(std::move(f));
  return level;
}

// Adds one name for each array entry, so with an empty list passed in, names[i] belongs to entry
// i. A bad entry does not make the result false; that is kept for a file that cannot be read as a
// JSON array, and names is then left untouched.
bool ReadLevelIndex(const std::string& path, std::vector<std::string>& names, std::vector<std::string>& faults) {
  Json j = ReadJsonFile(path, faults);
  if (j.is_discarded()) return false;
  if (!j.is_array()) {
    faults.push_back("must be a JSON array of level file names, is " + TypeName(j));
    return false;
  }
  std::set<std::string> listed;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string at = "[" + std::to_string(i) + "]: ";
    // An unusable entry still holds its place: the levels after it keep
    // their numbers.
    if (!j[i].is_string() || j[i].get<std::string>().empty()) {
      faults.push_back(at + "must be a level file name, is " + (j[i].is_string() ? "empty" : TypeName(j[i])));
      names.emplace_back();
      continue;
    }
    const std::string name = j[i].get<std::string>();
    // insert gives false for a name that is already there. The first listing stands and a later
    // one becomes an empty place, so a, b, a yields a, b and an empty name. Names are compared as
    // text, so two spellings of one path count as different.
    if (!listed.insert(name).second) {
      faults.push_back(at + Printable(name) + " is listed twice");
      names.emplace_back();
      continue;
    }
    names.push_back(name);
  }
  // An empty array is a fault, yet the index still counts as read and the result is true.
  if (j.empty()) faults.push_back("lists no level");
  return true;
}

// Joining index levels/index.json with 01.json gives levels/01.json. An absolute name replaces the
// directory, which is how the path operator works.
std::string LevelPathInIndex(const std::string& indexPath, const std::string& name) {
  return (fs::path(indexPath).parent_path() / name).string();
}

std::vector<std::shared_ptr<EditableData>> LoadLevelCatalog(const std::string& indexPath) {
  std::vector<std::string> names;
  if (!ReadLevelIndexLogged(indexPath, names)) return {};
  return LoadLevelFiles(indexPath, names);
}

bool ReadLevelIndexLogged(const std::string& indexPath, std::vector<std::string>& names) {
  std::vector<std::string> faults;
  // Cleared here and again on failure, so the caller ends up with either one place per entry or
  // nothing, whatever the list held before.
  names.clear();
  if (!ReadLevelIndex(indexPath, names, faults)) {
    // front() relies on ReadLevelIndex having added a line before each return of false; a new
    // failure there must do the same.
    Log::Error("Level index " + Printable(indexPath) + ": " + faults.front() + "; no levels loaded");
    names.clear();
    return false;
  }
  for (const auto& f : faults) Log::Error("Level index " + Printable(indexPath) + " " + f);
  return true;
}

// levels[i] belongs to names[i] throughout. The null pushed at the start of each round is replaced
// only at its end, so both early exits leave the place empty.
std::vector<std::shared_ptr<EditableData>> LoadLevelFiles(const std::string& indexPath,
                                                          const std::vector<std::string>& names) {
  std::vector<std::shared_ptr<EditableData>> levels;
  for (size_t i = 0; i < names.size(); ++i) {
    // A level that cannot be read keeps its place, empty, so that every
    // later level keeps its number (and the records stored under it).
    levels.push_back(nullptr);
    if (names[i].empty()) continue;  // the index's own fault, logged with the index
    const std::string path = LevelPathInIndex(indexPath, names[i]);
    std::vector<std::string> levelFaults;
    auto level = ReadLevelFile(path, levelFaults);
    // One fault is enough to keep the level out, even if ReadLevelFile returned a record for it.
    if (!levelFaults.empty()) {
      std::string more;
      // The log names the first fault and counts the rest: five faults end in "(and 4 more
      // faults)", two in "(and 1 more fault)".
      if (const size_t n = levelFaults.size() - 1; n > 0)
        more = " (and " + std::to_string(n) + " more fault" + (n == 1 ? ")" : "s)");
      Log::Error("Level file " + Printable(path) + " (level " + std::to_string(i + 1) + ") is unavailable: " +
                 levelFaults.front() + more);
      continue;
    }
    levels.back() = std::move(level);
  }
  return levels;
}

// levelFiles is added to and not reset, so a caller can total several paths; it must be
// initialised first.
std::vector<std::string> CheckLevelPath(const std::string& path, int& levelFiles, const NodeRender* pictures) {
  std::vector<std::string> out;
  std::error_code ec;
  std::string file = path;
  // With an error code the test answers false instead of throwing. A path that does not exist
  // therefore goes on as a file name, and the reader reports it.
  if (fs::is_directory(path, ec)) file = (fs::path(path) / "index.json").string();

  // An index is told from a level by its content: a JSON array.
  std::vector<std::string> unused;
  // This read only settles which kind of file it is. Its faults are dropped because the file is
  // read again below and they would appear twice. An unreadable file is no array, so it takes the
  // level branch and is reported there.
  const bool isIndex = ReadJsonFile(file, unused).is_array();
  if (!isIndex) {
    std::vector<std::string> faults;
    // The picture check needs a record but not a faultless one, so a level with other faults is
    // still compared with the table.
    if (auto level = ReadLevelFile(file, faults); level && pictures)
      for (auto& f : CheckLevelPictures(*pictures, *level)) faults.push_back(std::move(f));
    ++levelFiles;
    Prefix(file, faults, out);
    return out;
  }
  std::vector<std::string> names, faults;
  // The result can be ignored: on failure names stays empty, the loop below does nothing, and the
  // faults still go out with the file name.
  ReadLevelIndex(file, names, faults);
  Prefix(file, faults, out);
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (name.empty()) continue;  // an unusable entry, named above
    const std::string levelPath = LevelPathInIndex(file, name);
    std::vector<std::string> levelFaults;
    if (auto level = ReadLevelFile(levelPath, levelFaults); level && pictures)
      for (auto& f : CheckLevelPictures(*pictures, *level)) levelFaults.push_back(std::move(f));
    // A listed file counts even if it could not be read; empty entries have left the loop before
    // this.
    ++levelFiles;
    Prefix(levelPath, levelFaults, out);
  }
  return out;
}
