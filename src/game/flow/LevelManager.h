#pragma once
// The level catalogue and the player's saved progress: the current level, the
// one level in progress and the best result of every level. The one owner of
// these keys and of their record formats.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/board/LevelData.h"
#include "game/flow/SavedRecords.h"
#include "game/flow/Singleton.h"

class LevelManager : public Singleton<LevelManager> {
 public:
  PP_COMPONENT(LevelManager)

  static constexpr const char* KEY_CURRENT_LEVEL = "CURRENT_LEVEL11111";
  static constexpr const char* KEY_CURRENT_LEVEL_DATA = "CURRENT_LEVEL_DATA11111";
  static constexpr const char* KEY_FINISHED_LEVEL_DATA = "FINISHED_LEVEL_DATA11111";

  // Authored: the catalogue in play order; nullptr holds the place of a level
  // whose file could not be read. Read it through GetAllLevel(): with
  // LoadCatalogueLater it is filled when first needed.
  std::vector<std::shared_ptr<EditableData>> listLevelData;

  // The catalogue has `count` places and is read by `load` (one entry per
  // place) the first time a level itself is needed, not at the start:
  // counting levels and reading records need only the count.
  void LoadCatalogueLater(int count, std::function<std::vector<std::shared_ptr<EditableData>>()> load);
  // One slot per catalogue level after creation (nullptr: no record), then
  // the records added later. The records handed out are these objects.
  std::vector<std::shared_ptr<FinishLevelData>> finishedLevelData;

  // Numbers the catalogue 1..N and fills the cache. Replaces the duplicate
  // check of Singleton.
  void onCreate() override;

  const std::vector<std::shared_ptr<EditableData>>& GetAllLevel() const;
  std::shared_ptr<EditableData> GetLevelData(int _level) const;

  // The stored current level. A damaged one (not a whole number, or outside
  // the catalogue) is replaced, with a warning, by the level after the
  // highest finished one.
  int GetCurrentLevel();
  // False for an id outside the catalogue and for a level whose file could
  // not be read: it keeps its place and number but cannot be started.
  bool IsLevelAvailable(int _level) const;
  // Catalogue places, the unavailable levels included.
  int LevelCount() const;
  // The furthest level the finished records prove: the one after the highest
  // finished level (1 without records, the last level at most).
  int LevelProvenByRecords() const;
  void SaveCurrentLevel(int _level);
  int GetNextLevel(int _currentLv) const;
  bool IsMaxLevel(int _level) const;
  void UnlockAll();

  void SaveLevelData(const SaveableMap& _levelData);
  // Nothing when there is no level in progress or the stored one is unusable.
  std::optional<SaveableMap> LoadLevelData();
  void ClearLevelData();

  // Reads the store, not the cache; nothing when absent, empty or unusable.
  std::optional<FinishLevelData> LoadLevelFinishedData(int _level);
  std::shared_ptr<FinishLevelData> GetCacheFinishedData(int _level) const;
  // Raises `_finishLevel` to the best of it and the stored record, member by
  // member (and sets its level to `_level`), then stores it and updates the
  // cache.
  void SaveLevelFinishedData(int _level, FinishLevelData& _finishLevel);
  std::vector<std::shared_ptr<FinishLevelData>>& GetCacheFinishData() { return finishedLevelData; }

  static std::string FinishedLevelKey(int _level);

 private:
  // Text under `key`, or nullopt when absent, empty or not text (warned).
  std::optional<std::string> ReadText(const char* what, const std::string& key, const char* fallback);
  // One warning line per damaged record and fault.
  void WarnUnusable(const char* what, const std::string& key, const std::string& fault, const char* fallback);
  // A record stored again may be damaged again later; that is said anew.
  void ForgetWarnings(const std::string& key);
  std::set<std::string> warnedUnusable_;
  // Ids are catalogue places.
  void NumberLevels() const;
  mutable std::function<std::vector<std::shared_ptr<EditableData>>()> loadCatalogue_;
  int pendingCount_ = 0;
};
