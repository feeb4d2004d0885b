/*
 * Reads the picture table from JSON into a NodeRender and checks levels against it.
 * ReadPictureTable goes through the entries in order, gives each one a place even when it is
 * faulty, and gathers the sound ones by theme. ReadTwinGroups runs last because it turns names
 * into positions in the finished list. Themes and twin groups both hold those positions, which are
 * the tile values, so the list must not be reordered afterwards. CheckLevelPictures judges the
 * pictures one level deals, and CheckPictureTable judges the file as a whole.
 */
#include "content/PictureTable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "content/LevelCatalog.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {
// Nesting limit for the parser. The deepest value read here, a sprite id, sits inside four
// containers: the table, listRenderData, the entry and listSprite.
constexpr int kMaxDepth = 8;

// A generated sprite's plain name: lower-case letters, digits and '_'.
bool PlainName(const std::string& id) {
  if (id.empty()) return false;
  for (char ch : id)
    if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_')) return false;
  return true;
}

// Returns why an id is refused, or an empty string when it passes. The type is tested before
// get_ref, which throws on another type, and the length before the id is quoted, which keeps the
// messages short.
std::string SpriteFault(const Json& v) {
  if (!v.is_string()) return std::string("must be a sprite id string, is ") + v.type_name();
  const std::string& id = v.get_ref<const std::string&>();
  if (id.size() > kMaxSpriteIdBytes) return "sprite id longer than " + std::to_string(kMaxSpriteIdBytes) + " bytes";
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. It must come before PlainName, which refuses the colon.
  if (id.rfind("emoji:", 0) == 0) {
    if (const std::string fault = EmojiIdFault(id); !fault.empty()) return "'" + Printable(id) + "' is no emoji picture: " + fault;
    return "";
  }
  if (!PlainName(id)) return "'" + Printable(id) + "' is neither emoji:HEX[-HEX...] nor a sprite name";
  return "";
}

// Walks the text one sequence at a time: the lead byte gives the length, and each byte after it
// must begin with the bits 10. An empty string passes.
bool ValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes; 0xF0 >> 3 is
    // 30, so four. A byte that cannot begin a sequence, such as 0x80, gives 0 and is refused.
    const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Tested before the inner loop reads ahead, so a sequence cut off by the end of the string is
    // refused and not read past it.
    if (n == 0 || i + n > s.size()) return false;
    for (int k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n;
  }
  return true;
}

// The one sprite is empty, and the checks below use NormalSprite to tell such a place from a
// usable picture.
NodeRenderData Placeholder(size_t index) { return {"Picture " + std::to_string(index), {""}}; }

// twinGroups: lists of picture names that differ only by colour or skin tone.
// Each group's pictures are given as their tile values in table.twinGroups.
void ReadTwinGroups(const Json& j, NodeRender& table, std::vector<std::string>& faults) {
  const auto groups = j.find("twinGroups");
  if (groups == j.end()) return;
  if (!groups->is_array() || groups->size() > kMaxPictures) {
    faults.push_back("twinGroups: must be a list of at most " + std::to_string(kMaxPictures) + " groups");
    return;
  }
  // Shared by all groups, so a name is accepted once in the whole table.
  std::set<std::string> grouped;
  for (size_t g = 0; g < groups->size(); ++g) {
    const Json& group = (*groups)[g];
    const std::string at = "twinGroups[" + std::to_string(g) + "]";
    if (!group.is_array() || group.size() < 2 || group.size() > kMaxPictures) {
      faults.push_back(at + ": must list 2 or more picture names");
      continue;
    }
    std::vector<int> values;
    for (const Json& name : group) {
      // An entry that is not a string becomes empty text. The search refuses to match empty text,
      // so the entry is reported as naming no picture.
      const std::string text = name.is_string() ? name.get<std::string>() : "";
      const auto it = std::find_if(table.listRenderData.begin(), table.listRenderData.end(),
                                   [&](const NodeRenderData& d) { return !text.empty() && d.Name == text; });
      if (it == table.listRenderData.end()) {
        faults.push_back(at + ": '" + text.substr(0, kMaxPictureNameBytes) + "' names no picture");
      } else if (!grouped.insert(text).second) {
        faults.push_back(at + ": '" + text + "' is in an earlier group too");
      } else {
        values.push_back(static_cast<int>(it - table.listRenderData.begin()));
      }
    }
    // Refused names shrink the group. Two good names out of three still make a pair worth
    // checking; a single one has nothing to clash with and is dropped.
    if (values.size() >= 2) table.twinGroups.push_back(std::move(values));
  }
}
}  // namespace

std::string DefaultPictureTablePath() { return (fs::path(AssetDir()) / "pictures.json").string(); }

// A fault of the file as a whole returns a table without pictures, while a fault inside an entry
// costs only that entry. The caller gets a table in both cases and has to look at faults to tell
// them apart.
NodeRender ReadPictureTable(const std::string& path, std::vector<std::string>& faults) {
  NodeRender table;
  std::string text, fault;
  std::optional<Json> parsed;
  if (ReadOutsideFile(path, text, fault, kMaxPictureFileBytes)) parsed = ParseBoundedJson(text, fault, kMaxDepth);
  if (!parsed) {
    faults.push_back(fault);
    return table;
  }
  const Json& j = *parsed;
  if (!j.is_object()) {
    faults.push_back("must be an object with a 'listRenderData' list");
    return table;
  }
  for (const auto& [key, value] : j.items())
    if (key != "listRenderData" && key != "twinGroups") faults.push_back(Printable(key) + ": not a picture table field");
  const auto list = j.find("listRenderData");
  if (list == j.end() || !list->is_array()) {
    faults.push_back("listRenderData: must be a list of pictures");
    return table;
  }
  // An overlong list is refused as a whole, before any entry is read, and is not cut to the limit.
  if (list->size() > kMaxPictures) {
    faults.push_back("listRenderData: more than " + std::to_string(kMaxPictures) + " pictures");
    return table;
  }
  std::set<std::string> names;
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& e = (*list)[i];
    const std::string at = "listRenderData[" + std::to_string(i) + "]";
    // The entry is sound if the list has not grown by the end. Each check below thus only has to
    // add its line, and a new check needs no flag of its own.
    const size_t before = faults.size();
    NodeRenderData d;
    if (!e.is_object()) {
      faults.push_back(at + ": must be a picture object, is " + e.type_name());
      // The place is filled before moving on; without it the tile values of all later pictures
      // would drop by one.
      table.listRenderData.push_back(Placeholder(i));
      continue;
    }
    for (const auto& [key, value] : e.items())
      if (key != "Name" && key != "listSprite" && key != "Theme")
        faults.push_back(at + "." + Printable(key) + ": not a picture field");
    const auto name = e.find("Name");
    if (name == e.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
      faults.push_back(at + ".Name: must be a non-empty string");
    } else if (name->get_ref<const std::string&>().size() > kMaxPictureNameBytes) {
      faults.push_back(at + ".Name: longer than " + std::to_string(kMaxPictureNameBytes) + " bytes");
    } else if (!ValidUtf8(name->get_ref<const std::string&>())) {
      faults.push_back(at + ".Name: not UTF-8 text");
    } else {
      d.Name = name->get<std::string>();
      // Twin groups look pictures up by name, so a repeat is a fault and the later entry becomes a
      // placeholder. The name stays taken even if the entry that used it first fails on a sprite
      // or theme.
      if (!names.insert(d.Name).second) faults.push_back(at + ".Name: '" + Printable(d.Name) + "' names an earlier picture too");
    }
    const auto sprites = e.find("listSprite");
    if (sprites == e.end() || !sprites->is_array() || sprites->empty() || sprites->size() > kMaxPictureSprites) {
      faults.push_back(at + ".listSprite: must list 1 or 2 sprite ids (normal, then selected)");
    } else {
      // Each bad id gets its own line. The record may then hold fewer sprites than the file lists,
      // but it is no longer used, since the added line turns the entry into a placeholder.
      for (size_t k = 0; k < sprites->size(); ++k) {
        const std::string why = SpriteFault((*sprites)[k]);
        if (why.empty())
          d.listSprite.push_back((*sprites)[k].get<std::string>());
        else
          faults.push_back(at + ".listSprite[" + std::to_string(k) + "]: " + why);
      }
    }
    // Theme is optional: when absent this stays empty and the picture joins no theme. When present
    // it has to pass, or the whole entry becomes a placeholder.
    std::string theme;
    if (const auto t = e.find("Theme"); t != e.end()) {
      if (!t->is_string() || t->get_ref<const std::string&>().empty())
        faults.push_back(at + ".Theme: must be a non-empty string");
      else if (t->get_ref<const std::string&>().size() > kMaxPictureNameBytes)
        faults.push_back(at + ".Theme: longer than " + std::to_string(kMaxPictureNameBytes) + " bytes");
      else if (!ValidUtf8(t->get_ref<const std::string&>()))
        faults.push_back(at + ".Theme: not UTF-8 text");
      else
        theme = t->get<std::string>();
    }
    const bool sound = faults.size() == before;
    table.listRenderData.push_back(sound ? d : Placeholder(i));
    // Only a sound picture joins its theme: a placeholder is never dealt by name.
    if (sound && !theme.empty()) {
      // Themes stand in the order in which they first appear, and their values in list order.
      // insert returns the position of the new theme, so the line that adds the value works for
      // old and new ones alike.
      auto it = std::find_if(table.themes.begin(), table.themes.end(),
                             [&](const PictureTheme& pt) { return pt.name == theme; });
      if (it == table.themes.end()) it = table.themes.insert(table.themes.end(), PictureTheme{theme, {}});
      it->values.push_back(static_cast<int>(i));
    }
  }
  // Must follow the loop, as a group may name any picture in the list.
  ReadTwinGroups(j, table, faults);
  return table;
}

NodeRender LoadPictureTable(const std::string& path) {
  std::vector<std::string> faults;
  NodeRender table = ReadPictureTable(path, faults);
  for (const auto& f : faults) Log::Error(Printable(path) + ": " + f);
  return table;
}

std::vector<std::string> CheckLevelPictures(const NodeRender& table, const EditableData& level) {
  std::vector<std::string> faults;
  // Zero or less selects the default number of pictures, the same count for both ways of dealing
  // below.
  const int difficult = level.difficult <= 0 ? kDefaultDifficult : level.difficult;
  std::vector<int> dealt;
  if (level.pictureThemes.empty()) {
    // Without themes the level deals from the front of the table: a count of 12 gives values 0 to
    // 11.
    for (int v = 0; v < difficult; ++v) dealt.push_back(v);
  } else {
    std::vector<std::string> unknown;
    dealt = ThemePictures(table, level.pictureThemes, &unknown);
    for (const auto& name : unknown)
      faults.push_back("pictureThemes: '" + Printable(name) + "' is no theme of the picture table");
    if (dealt.size() < static_cast<size_t>(difficult))
      faults.push_back("pictureThemes: " + std::to_string(dealt.size()) + " pictures in its themes, but it deals " +
                       std::to_string(difficult));
    // Leaves before the resize, which would fill a list that is too short with zeros, that is,
    // with picture 0 again and again.
    if (!faults.empty()) return faults;
    dealt.resize(static_cast<size_t>(difficult));
  }
  // The first missing picture ends the check. A level dealing 40 from a table of 10 would
  // otherwise get 30 lines alike, and the twin check below looks up names by these values, so they
  // must lie within the list.
  const auto& pictures = table.listRenderData;
  for (int v : dealt)
    if (v >= static_cast<int>(pictures.size()) || pictures[static_cast<size_t>(v)].NormalSprite().empty()) {
      faults.push_back("difficult: it deals picture " + std::to_string(v) + ", which the picture table lacks");
      return faults;
    }
  for (const auto& group : table.twinGroups) {
    // Gathers the group's pictures that are dealt. A group gives one line naming the first two,
    // even when three of its pictures meet on the board.
    std::vector<std::string> both;
    for (int v : group)
      if (std::find(dealt.begin(), dealt.end(), v) != dealt.end()) both.push_back(pictures[static_cast<size_t>(v)].Name);
    if (both.size() >= 2)
      faults.push_back("pictureThemes: it deals '" + both[0] + "' and '" + both[1] +
                       "', which differ only by colour or skin tone, on one board");
  }
  return faults;
}

std::vector<std::string> CheckPictureTable(const std::string& path, int needed) {
  std::vector<std::string> faults;
  const NodeRender table = ReadPictureTable(path, faults);
  int usable = 0;
  // Placeholders are in the list but are not counted: 30 entries with 2 placeholders make 28
  // usable pictures, which is a fault when 29 are needed.
  for (const auto& d : table.listRenderData) usable += d.NormalSprite().empty() ? 0 : 1;
  if (usable < needed)
    faults.push_back("listRenderData: " + std::to_string(usable) + " pictures, but a level deals " +
                     std::to_string(needed));
  // A level deals pictures 0 .. needed - 1: no two twins may be among them.
  for (const auto& group : table.twinGroups) {
    // The values were taken from positions in this same list, so the lookup stays in range even if
    // needed is larger than the table.
    std::vector<std::string> dealt;
    for (int v : group)
      if (v < needed) dealt.push_back(table.listRenderData[static_cast<size_t>(v)].Name);
    if (dealt.size() >= 2)
      faults.push_back("twinGroups: '" + dealt[0] + "' and '" + dealt[1] + "' differ only by colour or skin tone, "
                       "and a level dealing " + std::to_string(needed) + " pictures puts both on one board");
  }
  // The path goes in front at the very end, so faults from reading and from the checks above look
  // the same.
  for (auto& f : faults) f = Printable(path) + ": " + f;
  return faults;
}
