#pragma once
// The authored economy data in assets/: the item configuration (items.json),
// the fairy list (fairies.json) and the lucky wheel (wheel.json). These files
// come from outside the program: the game skips a bad record with one warning
// and runs on (a file it cannot use at all gives one error line and the
// built-in defaults); the checker names every fault, file and field.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "game/economy/FairyManager.h"
#include "game/economy/InventoryManager.h"
#include "game/economy/Spin.h"

std::string ItemsAssetPath();
std::string FairiesAssetPath();
std::string WheelAssetPath();

// A fault of one file: `record` is the index of the record it spoils (-1 when
// it is about the file or a top-level field), `text` reads "field: what".
struct AssetFault {
  int record = -1;
  std::string text;
};

// One authored fairy; the template is made by the scene from `templateSprite`.
struct FairyRecord {
  std::shared_ptr<FairyItemData> data;
  std::optional<std::string> templateSprite;
};

struct WheelConfig {
  int spinSpeed = 2;
  int freeTime = 3;
  AnimationCurve curve;
  std::vector<SpinItemReward> slots;
};

// Readers: the usable records, and every fault found. `usable` is false when
// the file could not be used at all (unreadable, too large, not JSON, wrong shape).
struct ItemsFile {
  bool usable = false;
  std::shared_ptr<InventoryConfig> config = std::make_shared<InventoryConfig>();
  std::vector<AssetFault> faults;
};
ItemsFile ReadItemsFile(const std::string& path);

struct FairiesFile {
  bool usable = false;
  std::vector<FairyRecord> fairies;
  std::vector<int> fileIndex;  // position in the file of each usable fairy
  std::vector<AssetFault> faults;
};
FairiesFile ReadFairiesFile(const std::string& path);

struct WheelFile {
  bool usable = false;
  WheelConfig wheel;
  std::vector<AssetFault> faults;
};
WheelFile ReadWheelFile(const std::string& path);

// What the game uses: the file's usable records, with one warning per
// skipped record, or the built-in defaults with one error line when the file
// cannot be used.
std::shared_ptr<InventoryConfig> LoadInventoryConfig(const std::string& path = ItemsAssetPath());
std::vector<FairyRecord> LoadFairyList(const std::string& path = FairiesAssetPath());
WheelConfig LoadWheelConfig(const std::string& path = WheelAssetPath());

// The built-in defaults: every item, one fairy that is always unlocked, an
// eight-slot wheel with an easing-out curve.
std::shared_ptr<InventoryConfig> DefaultInventoryConfig();
std::vector<FairyRecord> DefaultFairyList();
WheelConfig DefaultWheelConfig();

// Every fault of the three files as lines "FILE: field: what is wrong". The
// fairy list also goes through FairyManager's authoring check (equal ids);
// across the files, every wheel slot pays a configured item and, given the
// catalogue's size, every unlock level lies within it.
std::vector<std::string> CheckEconomyFiles(const std::string& itemsPath, const std::string& fairiesPath,
                                           const std::string& wheelPath, std::optional<int> levelCount = std::nullopt);
// Which of the three a file is, by its name (items.json, fairies.json,
// wheel.json); nullopt for another file.
enum class EconomyFileKind { Items, Fairies, Wheel };
std::optional<EconomyFileKind> EconomyFileKindOf(const std::string& path);
std::vector<std::string> CheckEconomyFile(const std::string& path, EconomyFileKind kind);
