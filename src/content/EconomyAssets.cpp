/*
 * Reads the item, fairy and wheel JSON files, checks them against field tables and turns the
 * records that pass into game data. The Read functions log nothing themselves: they gather faults,
 * where record -1 means the file as a whole and any other number is a position in its list. The
 * Load functions build on them for the running game, logging the faults and putting built-in data
 * in place of what cannot be used. The Check functions build on the same readers but return every
 * fault as a line of text. Values are copied out of the JSON only after their type has been
 * checked, because the copying helpers do no checking.
 */
#include "content/EconomyAssets.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "content/LevelCatalog.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace fs = std::filesystem;

namespace {
// Authored economy files are small: a few dozen records each.
constexpr size_t kMaxRecords = 256;
// Upper bound for counts, prices and levels. It fits in an int, so a value that has passed the
// range check can be read as one without being cut.
constexpr int kMaxAmount = 1000000;
// Counted in bytes, not characters. It limits accepted texts and also how much of a bad value or
// unknown key is echoed in a fault.
constexpr size_t kMaxText = 128;
constexpr size_t kWheelSlots = 8;

// The fraction test comes first because is_number is true for fractions too. So 2.5 is called "a
// fraction" and 3 "a number"; 3.0 is also stored as a fraction and is refused where a whole number
// is needed.
std::string Describe(const Json& j) {
  if (j.is_number_float()) return "a fraction";
  if (j.is_number()) return "a number";
  return j.type_name();
}

// The file as one JSON object, or false with the fault.
bool ReadObjectFile(const std::string& path, Json& out, std::string& fault) {
  std::string text;
  if (!ReadOutsideFile(path, text, fault)) return false;
  std::optional<Json> j = ParseBoundedJson(text, fault);
  if (!j) return false;
  if (!j->is_object()) {
    fault = "must be a JSON object, is " + Describe(*j);
    return false;
  }
  // The output is written only on success, so after a failure the caller's object is as it was and
  // the fault text tells why.
  out = std::move(*j);
  return true;
}

// Accepts two forms: "emoji:" followed by hex groups of one to six digits joined by dashes, or a
// plain name of lower-case letters, digits and underscores. "emoji:1F9DA-200D" passes, while
// "emoji:1F9DA-" fails because its last group is empty, and "Coin" fails for its capital. Only the
// form is checked, not whether such a picture exists.
bool IsSpriteId(const std::string& s) {
  if (s.empty() || s.size() > kMaxText) return false;
  if (s.rfind("emoji:", 0) == 0) {
    const std::string hex = s.substr(6);
    // Digits in the current group. A dash needs at least one digit before it and resets the count;
    // the seventh digit in a row fails the test below and ends in the refusal.
    size_t run = 0;
    for (char c : hex) {
      if (c == '-') {
        if (run == 0) return false;
        run = 0;
      } else if (std::isxdigit(static_cast<unsigned char>(c)) && ++run <= 6) {
      } else {
        return false;
      }
    }
    return run > 0;
  }
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// The kind picks the check in CheckFields. Sprite and ItemType are strings with a further rule,
// and Template is a nested object holding one required sprite.
enum class Kind { Int, Float, Bool, Text, Sprite, ItemType, Template };
// One row of a field table. The bounds are inclusive and are read for Int and Float only, so a
// numeric row that leaves them out would accept nothing but 0.
struct Field {
  const char* name;
  Kind kind;
  double min = 0, max = 0;  // numbers
  bool required = false;
};

// Declared ahead because the two functions call each other: CheckRecord checks its fields through
// CheckFields, which comes back here for a nested Template object.
void CheckRecord(const Json& rec, const std::string& at, const char* what, const std::vector<Field>& fields,
                 int record, std::vector<AssetFault>& faults);

// The faults of the listed fields of an object, as "AT.field: what".
void CheckFields(const Json& rec, const std::string& at, const std::vector<Field>& fields, int record,
                 std::vector<AssetFault>& faults) {
  // With an empty prefix the dot is dropped, so a top-level fault starts with the bare field name,
  // as in "spinSpeed: missing". LoadWheelConfig recognises faults by that beginning.
  auto fault = [&](const std::string& field, const std::string& text) {
    faults.push_back({record, at + (at.empty() ? "" : ".") + field + ": " + text});
  };
  for (const Field& f : fields) {
    // An absent optional field is no fault and later keeps its default. A field that is present
    // but null does not count as absent: it fails the type check of its kind.
    auto it = rec.find(f.name);
    if (it == rec.end()) {
      if (f.required) fault(f.name, "missing");
      continue;
    }
    const Json& v = *it;
    std::ostringstream bound;
    switch (f.kind) {
      case Kind::Int:
      case Kind::Float: {
        const bool ok = f.kind == Kind::Int ? v.is_number_integer() : v.is_number();
        if (!ok) {
          fault(f.name, std::string("must be ") + (f.kind == Kind::Int ? "a whole number" : "a number") + ", is " +
                            Describe(v));
          break;
        }
        // The range is tested on the double, before any reader takes the value as an int. A whole
        // number like 5000000000 is therefore reported as out of range instead of being narrowed
        // first.
        const double d = v.get<double>();
        if (d < f.min || d > f.max) {
          // A lower bound of 0 gets the shorter wording: -5 gives "must not be negative, is -5".
          // With other bounds the range is spelled out, so a spinSpeed of 0 gives "must be from 1
          // to 20, is 0".
          if (f.min == 0 && d < 0)
            bound << "must not be negative, is " << v.dump();
          else
            bound << "must be from " << f.min << " to " << f.max << ", is " << v.dump();
          fault(f.name, bound.str());
        }
        break;
      }
      case Kind::Bool:
        if (!v.is_boolean()) fault(f.name, "must be true or false, is " + Describe(v));
        break;
      case Kind::Text:
        if (!v.is_string()) fault(f.name, "must be a text, is " + Describe(v));
        else if (v.get<std::string>().empty()) fault(f.name, "must not be empty");
        else if (v.get<std::string>().size() > kMaxText) fault(f.name, "longer than " + std::to_string(kMaxText) + " bytes");
        break;
      case Kind::Sprite:
        if (!v.is_string()) fault(f.name, "must be a picture id, is " + Describe(v));
        else if (!IsSpriteId(v.get<std::string>()))
          fault(f.name, "'" + Printable(v.get<std::string>().substr(0, kMaxText)) + "' is no picture id (a sprite name or emoji:HEX)");
        break;
      case Kind::ItemType: {
        if (!v.is_string()) {
          fault(f.name, "must be an item type name, is " + Describe(v));
          break;
        }
        // NONE is a name the lookup may know, but it is refused here as well. The readers
        // dereference the same lookup without a test, relying on this check having passed.
        const auto type = ItemTypeFromName(v.get<std::string>());
        if (!type || *type == ITEM_TYPE::NONE) fault(f.name, "unknown item type '" + Printable(v.get<std::string>().substr(0, kMaxText)) + "'");
        break;
      }
      case Kind::Template:
        if (!v.is_object()) {
          fault(f.name, "must be an object with a sprite, is " + Describe(v));
          break;
        }
        // The nested object is checked as a record of its own, unknown keys included, but under
        // the outer record's index. A fault inside it therefore causes the whole outer record to
        // be left out.
        CheckRecord(v, at + (at.empty() ? "" : ".") + f.name, "an object with a sprite", {{"sprite", Kind::Sprite, 0, 0, true}},
                    record, faults);
        break;
    }
  }
}

// Every fault of one record against its field table, fields that are none of
// the table's included (a typo would otherwise fall back without a word).
void CheckRecord(const Json& rec, const std::string& at, const char* what, const std::vector<Field>& fields,
                 int record, std::vector<AssetFault>& faults) {
  // A value that is not an object gets this one fault and no field checks, since looking up fields
  // in it would make no sense.
  if (!rec.is_object()) {
    faults.push_back({record, at + ": must be " + what + ", is " + Describe(rec)});
    return;
  }
  CheckFields(rec, at, fields, record, faults);
  for (const auto& item : rec.items()) {
    const std::string& key = item.key();
    const bool known = std::any_of(fields.begin(), fields.end(), [&](const Field& f) { return key == f.name; });
    if (!known) faults.push_back({record, at + (at.empty() ? "" : ".") + Printable(key.substr(0, kMaxText)) + ": not a field of " + what});
  }
}

// Decides whether a record is kept. It scans the whole list, so it must be asked after the
// record's checks have run, and it sees faults added by the readers themselves too.
bool HasFaults(const std::vector<AssetFault>& faults, int record) {
  return std::any_of(faults.begin(), faults.end(), [&](const AssetFault& f) { return f.record == record; });
}

// The list under `key`, bounded; nullptr (with the fault) when it is not one.
const Json* RecordList(const Json& root, const char* key, std::vector<AssetFault>& faults) {
  auto it = root.find(key);
  if (it == root.end()) {
    faults.push_back({-1, std::string(key) + ": missing"});
    return nullptr;
  }
  if (!it->is_array()) {
    faults.push_back({-1, std::string(key) + ": must be a list, is " + Describe(*it)});
    return nullptr;
  }
  if (it->size() > kMaxRecords) {
    faults.push_back({-1, std::string(key) + ": more than " + std::to_string(kMaxRecords) + " records"});
    return nullptr;
  }
  // The pointer leads into the JSON passed in and owns nothing, so the root must stay alive and
  // unchanged while the list is in use.
  return &*it;
}

// Unknown keys are recorded against the file, not a record. They cause a warning but do not by
// themselves make the file unusable or drop a record.
void UnknownTopLevel(const Json& root, std::initializer_list<const char*> known, const char* what,
                     std::vector<AssetFault>& faults) {
  for (const auto& item : root.items())
    if (const std::string& key = item.key(); std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
      faults.push_back({-1, Printable(key.substr(0, kMaxText)) + ": not a field of " + what});
}

// Copies a field if it is there and otherwise leaves the default in place. The conversion throws
// on a wrong type, so call it only on a field that has been checked.
template <class T>
void Take(const Json& rec, const char* key, T& out) {
  if (auto it = rec.find(key); it != rec.end()) out = it->get<T>();
}

// Built once and shared by all calls. The order of the rows is the order in which faults are
// found, and WarnFaults shows only the first one of a record.
const std::vector<Field>& ItemFields() {
  static const std::vector<Field> f = {{"type", Kind::ItemType, 0, 0, true},
                                       {"Name", Kind::Text, 0, 0, true},
                                       {"value", Kind::Int, 0, kMaxAmount},
                                       {"InitValue", Kind::Int, 0, kMaxAmount},
                                       {"iconSprite", Kind::Sprite, 0, 0, true}};
  return f;
}

// Only id and Name are required. The lower bound of levelUnlock is -1 where the other amounts
// start at 0, so -1 is accepted and -2 is not.
const std::vector<Field>& FairyFields() {
  static const std::vector<Field> f = {{"id", Kind::Text, 0, 0, true},
                                       {"Name", Kind::Text, 0, 0, true},
                                       {"isLockByDefault", Kind::Bool},
                                       {"unlockByVideoAds", Kind::Bool},
                                       {"coinToUnlock", Kind::Int, 0, kMaxAmount},
                                       {"levelUnlock", Kind::Int, -1, kMaxAmount},
                                       {"iconSprite", Kind::Sprite},
                                       {"fairyTemplate", Kind::Template},
                                       {"showInShop", Kind::Bool}};
  return f;
}

const std::vector<Field>& SlotFields() {
  static const std::vector<Field> f = {{"itemType", Kind::ItemType, 0, 0, true},
                                       {"itemSprite", Kind::Sprite},
                                       {"itemTextForDisplay", Kind::Text, 0, 0, true},
                                       {"itemCount", Kind::Int, 0, kMaxAmount, true}};
  return f;
}

// Time and value are confined to 0..1 for each key, but that alone does not keep the curve between
// the keys in range: steep tangents can swing past it, which is why CheckCurve samples the result.
const std::vector<Field>& CurveKeyFields() {
  static const std::vector<Field> f = {{"time", Kind::Float, 0, 1, true},
                                       {"value", Kind::Float, 0, 1, true},
                                       {"inTangent", Kind::Float, -100, 100},
                                       {"outTangent", Kind::Float, -100, 100}};
  return f;
}

// The faults of a curve as a whole: rising key times, 0 at the start, 1 at
// the end, and no swing outside 0..1 between the keys.
void CheckCurve(const AnimationCurve& c, std::vector<AssetFault>& faults) {
  // The order of the keys is settled first, because the test of the ends takes the first and last
  // key to be the earliest and latest. Equal times are refused as well. An empty list skips this
  // loop and is caught by the size test below, before front or back is touched.
  for (size_t i = 1; i < c.keys.size(); ++i)
    if (c.keys[i].time <= c.keys[i - 1].time) {
      faults.push_back({-1, "animationCurve.keys[" + std::to_string(i) + "].time: must be later than the key before"});
      return;
    }
  if (c.keys.size() < 2 || c.keys.front().time != 0 || c.keys.back().time != 1 || c.keys.front().value != 0 ||
      c.keys.back().value != 1) {
    faults.push_back({-1, "animationCurve: must run from 0 at time 0 to 1 at time 1"});
    return;
  }
  // Samples 201 points, 0.005 apart, and reports only the first that leaves the range. The margin
  // of 0.0001 keeps float rounding near 0 and 1 from counting as a fault.
  for (int i = 0; i <= 200; ++i) {
    const float t = static_cast<float>(i) / 200;
    const float v = c.Evaluate(t);
    if (v < -1e-4f || v > 1 + 1e-4f) {
      std::ostringstream s;
      s << "animationCurve: goes outside 0..1 (" << std::setprecision(3) << v << " at time " << t << ")";
      faults.push_back({-1, s.str()});
      return;
    }
  }
}

std::string SkipWarning(const std::string& path, const std::string& list, int index, const std::string& why) {
  return Printable(path) + ": " + list + "[" + std::to_string(index) + "] skipped (" + why + ")";
}

// One warning per fault of the file as a whole and one per skipped record
// (naming its first fault; the faults come in record order).
void WarnFaults(const std::string& path, const char* list, const std::vector<AssetFault>& faults) {
  // Holds the last record already warned about. Faults for records 2, 2 and 5 give two lines, one
  // for 2 and one for 5. A record whose faults came after those of a later one would get no line,
  // so readers must add them in rising order.
  int last = -1;
  for (const AssetFault& f : faults) {
    if (f.record < 0) {
      Log::Warning(Printable(path) + ": " + f.text);
    } else if (f.record > last) {
      Log::Warning(SkipWarning(path, list, f.record, f.text));
      last = f.record;
    }
  }
}
// Opens a file whose records sit in one list under `key`: the list, or
// nullptr with the fault when the file or the list cannot be used.
const Json* OpenRecordList(const std::string& path, const char* key, const char* what, Json& root,
                           std::vector<AssetFault>& faults) {
  // The caller owns root because the returned list points into it; a local JSON here would be gone
  // on return.
  std::string fault;
  if (!ReadObjectFile(path, root, fault)) {
    faults.push_back({-1, fault});
    return nullptr;
  }
  UnknownTopLevel(root, {key}, what, faults);
  return RecordList(root, key, faults);
}
}  // namespace

std::string ItemsAssetPath() { return AssetDir() + "/items.json"; }
std::string FairiesAssetPath() { return AssetDir() + "/fairies.json"; }
std::string WheelAssetPath() { return AssetDir() + "/wheel.json"; }

ItemsFile ReadItemsFile(const std::string& path) {
  ItemsFile file;
  Json root;
  const Json* list = OpenRecordList(path, "listItem", "the item configuration", root, file.faults);
  if (!list) return file;
  // From here on the file counts as usable even if every record fails or the list is empty. The
  // built-in items are for a file that cannot be opened as a list, not for one with few good
  // records.
  file.usable = true;
  std::vector<std::pair<ITEM_TYPE, int>> seen;
  for (size_t i = 0; i < list->size(); ++i) {
    const int index = static_cast<int>(i);
    const std::string at = "listItem[" + std::to_string(i) + "]";
    const Json& rec = (*list)[i];
    CheckRecord(rec, at, "an item", ItemFields(), index, file.faults);
    // A faulty record is skipped before it is noted in seen, so it does not block a later one of
    // its type. If record 0 is a COIN without a picture and record 3 a complete COIN, record 3 is
    // kept.
    if (HasFaults(file.faults, index)) continue;
    auto item = std::make_shared<InventoryItemData>();
    item->type = *ItemTypeFromName(rec.at("type").get<std::string>());
    // Two records of one kind would share one stored count.
    auto dup = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == item->type; });
    if (dup != seen.end()) {
      file.faults.push_back({index, at + ".type: " + ItemTypeName(item->type) + " is already listItem[" +
                                        std::to_string(dup->second) + "]"});
      continue;
    }
    // The position in the file is stored with the type so that a duplicate's fault can name the
    // record it clashes with.
    seen.emplace_back(item->type, index);
    Take(rec, "Name", item->Name);
    Take(rec, "InitValue", item->InitValue);
    Take(rec, "iconSprite", item->iconSprite);
    file.config->listItem.push_back(item);
  }
  return file;
}

// Equal ids are let through here. LoadFairyList drops the later ones for the game, and
// CheckFairyIds reports them for the checker.
FairiesFile ReadFairiesFile(const std::string& path) {
  FairiesFile file;
  Json root;
  const Json* list = OpenRecordList(path, "fairyItemDatas", "the fairy list", root, file.faults);
  if (!list) return file;
  file.usable = true;
  for (size_t i = 0; i < list->size(); ++i) {
    const int index = static_cast<int>(i);
    const Json& rec = (*list)[i];
    CheckRecord(rec, "fairyItemDatas[" + std::to_string(i) + "]", "a fairy", FairyFields(), index, file.faults);
    // A locked fairy the shop sells for coins at no price would be free.
    const bool locked = !rec.contains("isLockByDefault") || rec["isLockByDefault"] == true;
    // The contains test must stay in front of the indexing: on a const JSON object, operator[]
    // needs the key to exist.
    const bool byVideo = rec.contains("unlockByVideoAds") && rec["unlockByVideoAds"] == true;
    const bool inShop = rec.contains("showInShop") && rec["showInShop"] == true;
    // HasFaults has to come first, since value would throw on a record that is no object or a
    // price of the wrong type. A missing isLockByDefault counts as locked and a missing price as
    // 0, so a record with only id, Name and showInShop true is refused. Setting isLockByDefault to
    // false or unlockByVideoAds to true lifts the rule.
    if (!HasFaults(file.faults, index) && locked && !byVideo && inShop && rec.value("coinToUnlock", 0) == 0)
      file.faults.push_back({index, "fairyItemDatas[" + std::to_string(i) +
                                        "].coinToUnlock: a locked fairy sold for coins needs a price above 0"});
    if (HasFaults(file.faults, index)) continue;
    FairyRecord r;
    r.data = std::make_shared<FairyItemData>();
    FairyItemData& d = *r.data;
    Take(rec, "id", d.id);
    Take(rec, "Name", d.Name);
    Take(rec, "isLockByDefault", d.isLockByDefault);
    Take(rec, "unlockByVideoAds", d.unlockByVideoAds);
    Take(rec, "coinToUnlock", d.coinToUnlock);
    Take(rec, "levelUnlock", d.levelUnlock);
    Take(rec, "iconSprite", d.iconSprite);
    Take(rec, "showInShop", d.showInShop);
    if (auto it = rec.find("fairyTemplate"); it != rec.end()) r.templateSprite = it->at("sprite").get<std::string>();
    file.fairies.push_back(std::move(r));
    // Kept in step with fairies, one entry for each. If record 1 is skipped out of three,
    // fileIndex is {0, 2}, and a message about the second fairy can still name record 2 of the
    // file.
    file.fileIndex.push_back(index);
  }
  return file;
}

WheelFile ReadWheelFile(const std::string& path) {
  WheelFile file;
  Json root;
  std::string fault;
  if (!ReadObjectFile(path, root, fault)) {
    file.faults.push_back({-1, fault});
    return file;
  }
  // Any JSON object makes the wheel usable, because each part can be replaced separately. The
  // wheel returned may hold a missing or unfit part; LoadWheelConfig uses the faults to find and
  // replace it.
  file.usable = true;
  UnknownTopLevel(root, {"spinSpeed", "freeTime", "animationCurve", "slots"}, "the wheel", file.faults);
  CheckFields(root, "", {{"spinSpeed", Kind::Int, 1, 20, true}, {"freeTime", Kind::Int, 0, 1000, true}}, -1,
              file.faults);
  // Only the type is tested here, so an out-of-range speed such as 50 is still copied. Its fault
  // is already recorded, and that is what makes LoadWheelConfig put the fallback in its place.
  if (root.contains("spinSpeed") && root["spinSpeed"].is_number_integer()) file.wheel.spinSpeed = root["spinSpeed"].get<int>();
  if (root.contains("freeTime") && root["freeTime"].is_number_integer()) file.wheel.freeTime = root["freeTime"].get<int>();

  // The curve: {"keys": [{time, value, inTangent, outTangent}, ...]}.
  auto curveIt = root.find("animationCurve");
  if (curveIt == root.end()) {
    file.faults.push_back({-1, "animationCurve: missing"});
  } else if (!curveIt->is_object()) {
    file.faults.push_back({-1, "animationCurve: must be an object with keys, is " + Describe(*curveIt)});
  } else {
    UnknownTopLevel(*curveIt, {"keys"}, "a curve", file.faults);
    // RecordList knows the list only as "keys". The faults it adds after this mark get the
    // "animationCurve." prefix, which LoadWheelConfig needs to see that the curve is the part at
    // fault.
    const size_t mark = file.faults.size();
    const Json* keys = RecordList(*curveIt, "keys", file.faults);
    for (size_t i = mark; i < file.faults.size(); ++i) file.faults[i].text = "animationCurve." + file.faults[i].text;
    if (keys) {
      // Keys are checked under record -1, not their own position; otherwise a bad key 2 would make
      // slot 2 look faulty and be skipped. The mark shows whether any key failed. If one did, no
      // key is taken, because a curve missing one point would be a different curve.
      const size_t keyMark = file.faults.size();
      for (size_t i = 0; i < keys->size(); ++i)
        CheckRecord((*keys)[i], "animationCurve.keys[" + std::to_string(i) + "]", "a curve key", CurveKeyFields(), -1,
                    file.faults);
      if (file.faults.size() == keyMark) {
        for (const Json& k : *keys) {
          CurveKey key;
          Take(k, "time", key.time);
          Take(k, "value", key.value);
          Take(k, "inTangent", key.inTangent);
          Take(k, "outTangent", key.outTangent);
          file.wheel.curve.keys.push_back(key);
        }
        CheckCurve(file.wheel.curve, file.faults);
      }
    }
  }

  const Json* slots = RecordList(root, "slots", file.faults);
  if (slots) {
    // A wrong count is recorded against the file, but the slots that are there are still read and
    // kept.
    if (slots->size() != kWheelSlots)
      file.faults.push_back({-1, "slots: a wheel needs " + std::to_string(kWheelSlots) + " slots, has " +
                                     std::to_string(slots->size())});
    for (size_t i = 0; i < slots->size(); ++i) {
      const int index = static_cast<int>(i);
      const Json& rec = (*slots)[i];
      CheckRecord(rec, "slots[" + std::to_string(i) + "]", "a slot", SlotFields(), index, file.faults);
      if (HasFaults(file.faults, index)) continue;
      SpinItemReward r;
      r.itemType = *ItemTypeFromName(rec.at("itemType").get<std::string>());
      Take(rec, "itemSprite", r.itemSprite);
      Take(rec, "itemTextForDisplay", r.itemTextForDisplay);
      Take(rec, "itemCount", r.itemCount);
      file.wheel.slots.push_back(r);
    }
  }
  return file;
}

// Each call makes new item objects, so changing one configuration does not touch another.
// InitValue is not set and keeps the initial value of InventoryItemData.
std::shared_ptr<InventoryConfig> DefaultInventoryConfig() {
  auto config = std::make_shared<InventoryConfig>();
  static const struct {
    ITEM_TYPE type;
    const char* name;
    const char* icon;
  } items[] = {{ITEM_TYPE::COIN, "Coins", "coin"},
               {ITEM_TYPE::GEM, "Gems", "emoji:1F48E"},
               {ITEM_TYPE::HELP_FIND_MOVE, "Find a pair", "icon_find_move"},
               {ITEM_TYPE::HELP_SHUFFLING, "Shuffle", "icon_shuffle"},
               {ITEM_TYPE::HELP_REMOVE_ITEM, "Remove a pair", "icon_remove_pair"},
               {ITEM_TYPE::CHANGE_BACKGROUND, "New background", "icon_change_bg"}};
  for (const auto& i : items) {
    auto item = std::make_shared<InventoryItemData>();
    item->type = i.type;
    item->Name = i.name;
    item->iconSprite = i.icon;
    config->listItem.push_back(item);
  }
  return config;
}

// A single fairy that is not locked, so it needs no price although it is shown in the shop.
std::vector<FairyRecord> DefaultFairyList() {
  FairyRecord r;
  r.data = std::make_shared<FairyItemData>();
  r.data->id = "pixie";
  r.data->Name = "Pixie";
  r.data->isLockByDefault = false;
  r.data->showInShop = true;
  r.templateSprite = "emoji:1F9DA-200D-2640-FE0F";
  return {r};
}

// The two curve keys have slope 3 at the start and 0 at the end. Halfway through the time the
// curve is at 1 - 0.5^3 = 0.875, so the last eighth takes the second half.
WheelConfig DefaultWheelConfig() {
  WheelConfig w;
  // Ease out: the wheel leaves fast and slows to a stop (1 - (1 - t)^3).
  w.curve = AnimationCurve({{0, 0, 3, 3}, {1, 1, 0, 0}});
  // The array size is tied to kWheelSlots. Label and amount come from the same number, so the slot
  // for 50 shows "50" and pays 50.
  static const int coins[kWheelSlots] = {10, 20, 30, 50, 10, 20, 30, 100};
  for (int c : coins) w.slots.push_back({ITEM_TYPE::COIN, "coin", std::to_string(c), c});
  return w;
}

namespace {
// A file the game cannot use at all gets one error line; one it can use, one
// warning per fault of the file and per record left out.
template <class File>
bool UseOrSay(const File& file, const std::string& path, const char* list, const char* fallback) {
  // Taking the first fault relies on a rule the readers keep: each return with usable still false
  // has added at least one fault. A new early return in a reader must do so too.
  if (!file.usable) {
    Log::Error(Printable(path) + ": " + file.faults.front().text + "; using " + fallback);
    return false;
  }
  WarnFaults(path, list, file.faults);
  return true;
}
}  // namespace

// The fallback replaces the whole configuration or nothing. Records skipped from a usable file are
// not filled in from the built-in items.
std::shared_ptr<InventoryConfig> LoadInventoryConfig(const std::string& path) {
  ItemsFile file = ReadItemsFile(path);
  if (!UseOrSay(file, path, "listItem", "the built-in items")) return DefaultInventoryConfig();
  return file.config;
}

std::vector<FairyRecord> LoadFairyList(const std::string& path) {
  FairiesFile file = ReadFairiesFile(path);
  if (!UseOrSay(file, path, "fairyItemDatas", "the built-in fairy")) return DefaultFairyList();
  // Equal ids would share one stored unlock: the first one counts.
  std::vector<FairyRecord> out;
  for (size_t i = 0; i < file.fairies.size(); ++i) {
    const FairyRecord& r = file.fairies[i];
    // Compares with the fairies already kept, so the first of several equal ids stays and each
    // later one gets a warning with its position in the file.
    auto same = std::find_if(out.begin(), out.end(), [&](const FairyRecord& o) { return o.data->id == r.data->id; });
    if (same != out.end()) {
      Log::Warning(SkipWarning(path, "fairyItemDatas", file.fileIndex[i], "id: '" + Printable(r.data->id) + "' is used twice"));
      continue;
    }
    out.push_back(r);
  }
  return out;
}

WheelConfig LoadWheelConfig(const std::string& path) {
  WheelFile file = ReadWheelFile(path);
  if (!UseOrSay(file, path, "slots", "the built-in wheel")) return DefaultWheelConfig();
  WheelConfig w = file.wheel;
  // DefaultWheelConfig sets only the curve and the slots, so the speed and free time taken from it
  // are the initial values of WheelConfig.
  const WheelConfig fallback = DefaultWheelConfig();
  // Matches file-level faults by how their text begins: "spinSpeed: must be from 1 to 20, is 50"
  // counts as being about spinSpeed. The wording of the faults is thus part of the logic, and a
  // change to their start would stop the fallback.
  auto about = [&](const char* field) {
    return std::any_of(file.faults.begin(), file.faults.end(),
                       [&](const AssetFault& f) { return f.record < 0 && f.text.rfind(field, 0) == 0; });
  };
  if (about("animationCurve")) w.curve = fallback.curve;
  if (about("spinSpeed")) w.spinSpeed = fallback.spinSpeed;
  if (about("freeTime")) w.freeTime = fallback.freeTime;
  // Only an empty list is replaced. If some slots survive, the wheel keeps those and gets none of
  // the built-in ones added.
  if (w.slots.empty()) {
    Log::Warning(Printable(path) + ": no usable slot; the wheel turns the built-in ones");
    w.slots = fallback.slots;
  }
  return w;
}

// Goes by the file name alone, whatever the folder, and compares it exactly, so "Wheel.json" is no
// economy file here.
std::optional<EconomyFileKind> EconomyFileKindOf(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  if (name == "items.json") return EconomyFileKind::Items;
  if (name == "fairies.json") return EconomyFileKind::Fairies;
  if (name == "wheel.json") return EconomyFileKind::Wheel;
  return std::nullopt;
}

namespace {
// FairyManager's authoring check (equal ids) over the usable fairies; its
// error line names list positions, which we give back as file positions.
void CheckFairyIds(const FairiesFile& file, const std::string& path, std::vector<std::string>& lines) {
  // A throwaway scene, used only to run the manager's own check on this data. The fairies are
  // added inside the creation batch, so the list is filled before creation hooks run when the
  // batch closes.
  Scene scene;
  FairyManager* manager = nullptr;
  {
    Scene::CreationBatch batch(scene);
    manager = scene.CreateObject("FairyManager")->AddComponent<FairyManager>();
    for (const FairyRecord& r : file.fairies) manager->fairyItemDatas.push_back(r.data);
  }
  // Capturing starts after the setup, so the lines gathered come from EditorChange and not from
  // building the scene.
  LogCapture capture;
  scene.EditorChange();
  for (const auto& line : capture.Lines()) {
    int i = -1, j = -1;
    // Turns list positions into file positions. With fileIndex {0, 2, 3}, "same id at 1 and 2"
    // becomes records 2 and 3. The tests i >= 0, i < j and j below the size keep both lookups in
    // range; an error line that does not fit is passed on unchanged.
    if (std::sscanf(line.text.c_str(), "error fairy data: same id at %d and %d", &i, &j) == 2 && i >= 0 && j >= 0 &&
        j < static_cast<int>(file.fileIndex.size()) && i < j)
      lines.push_back(Printable(path) + ": fairyItemDatas[" + std::to_string(file.fileIndex[j]) + "].id: " + line.text +
                      "(file records " + std::to_string(file.fileIndex[i]) + " and " + std::to_string(file.fileIndex[j]) + ")");
    else if (line.level == LogLevel::Error)
      lines.push_back(Printable(path) + ": " + line.text);
  }
}
}  // namespace

// Returns all faults, including several for one record, where loading would log just the first of
// them. An empty result means that no fault was found.
std::vector<std::string> CheckEconomyFile(const std::string& path, EconomyFileKind kind) {
  std::vector<std::string> lines;
  auto add = [&](const std::vector<AssetFault>& faults) {
    for (const AssetFault& f : faults) lines.push_back(Printable(path) + ": " + f.text);
  };
  switch (kind) {
    case EconomyFileKind::Items: add(ReadItemsFile(path).faults); break;
    case EconomyFileKind::Fairies: {
      FairiesFile file = ReadFairiesFile(path);
      add(file.faults);
      // Without a usable file there are no fairies to compare, and the fault that made it unusable
      // is already in the lines.
      if (file.usable) CheckFairyIds(file, path, lines);
      break;
    }
    case EconomyFileKind::Wheel: add(ReadWheelFile(path).faults); break;
  }
  return lines;
}

std::vector<std::string> CheckEconomyFiles(const std::string& itemsPath, const std::string& fairiesPath,
                                           const std::string& wheelPath, std::optional<int> levelCount) {
  // The file checks come first, in the order items, fairies, wheel. The files are then read again
  // for the comparisons, and faults from that second reading are not added, which would list them
  // twice.
  std::vector<std::string> lines = CheckEconomyFile(itemsPath, EconomyFileKind::Items);
  for (auto& l : CheckEconomyFile(fairiesPath, EconomyFileKind::Fairies)) lines.push_back(std::move(l));
  for (auto& l : CheckEconomyFile(wheelPath, EconomyFileKind::Wheel)) lines.push_back(std::move(l));

  // Across the files: a slot paying an item the configuration does not hold
  // would pay nothing, a fairy waiting for a level the catalogue does not
  // reach would never be unlocked by it.
  const ItemsFile items = ReadItemsFile(itemsPath);
  // With no usable item list every slot would seem to pay an unknown item, so the comparison is
  // left out; the fault of the item file itself has already been reported.
  if (items.usable) {
    const WheelFile wheel = ReadWheelFile(wheelPath);
    int i = 0;
    for (const SpinItemReward& slot : wheel.wheel.slots) {
      const bool held = std::any_of(items.config->listItem.begin(), items.config->listItem.end(),
                                    [&](const auto& item) { return item->type == slot.itemType; });
      if (!held)
        lines.push_back(wheelPath + ": slots[" + std::to_string(i) + "].itemType: " + ItemTypeName(slot.itemType) +
                        " is not an item of " + itemsPath);
      ++i;
    }
  }
  // Without a level count there is nothing to measure against, and the fairy levels go unchecked.
  if (levelCount) {
    const FairiesFile fairies = ReadFairiesFile(fairiesPath);
    for (size_t i = 0; i < fairies.fairies.size(); ++i) {
      const int level = fairies.fairies[i].data->levelUnlock;
      // The last level itself is allowed: with 50 levels, 50 passes and 51 is reported. A
      // levelUnlock of -1 passes for any count from 0 up.
      if (level > *levelCount)
        lines.push_back(fairiesPath + ": fairyItemDatas[" + std::to_string(fairies.fileIndex[i]) +
                        "].levelUnlock: level " + std::to_string(level) + " is past the last level of the catalogue (" +
                        std::to_string(*levelCount) + ")");
    }
  }
  return lines;
}
