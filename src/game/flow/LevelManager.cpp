#include "game/flow/LevelManager.h"

#include <algorithm>
#include <climits>

#include "engine/Log.h"
#include "engine/Prefs.h"

namespace {
// A finished-level record from stored text, or nullopt with `fault` set.
std::optional<FinishLevelData> ParseFinishLevelData(const std::string& text, int _level, std::string& fault) {
  auto parsed = ParseJsonRecord<FinishLevelData>(text, fault);
  if (!parsed) return std::nullopt;
  const FinishLevelData& record = *parsed;
  // A record filed under another level would be found by that level's lookup.
  if (record.level != _level) {
    fault = "level " + std::to_string(record.level) + " does not match the key";
    return std::nullopt;
  }
  if (record.star < 0 || record.star > 3) {
    fault = "star " + std::to_string(record.star) + " is not 0..3";
    return std::nullopt;
  }
  if (record.bestScore < 0 || record.bestScore > kMaxScore) {
    fault = "bestScore " + std::to_string(record.bestScore) + " is outside 0.." + std::to_string(kMaxScore);
    return std::nullopt;
  }
  return record;
}

constexpr const char* kFinishedWhat = "The finished-level record";
constexpr const char* kFinishedFallback = "the level counts as unfinished";
constexpr const char* kProgressWhat = "The saved level in progress";
constexpr const char* kProgressFallback = "there is no level in progress";
}  // namespace

void LevelManager::WarnUnusable(const char* what, const std::string& key, const std::string& fault,
                                const char* fallback) {
  // A damaged record is looked up many times a level (start, skip, win, loss);
  // it is reported once, until it is stored again.
  std::string line = std::string(what) + " under \"" + key + "\" is unusable (" + fault + "); " + fallback;
  if (warnedUnusable_.insert(line).second) Log::Warning(line);
}

void LevelManager::LoadCatalogueLater(int count, std::function<std::vector<std::shared_ptr<EditableData>>()> load) {
  listLevelData.clear();
  pendingCount_ = std::max(0, count);
  loadCatalogue_ = std::move(load);
}

void LevelManager::NumberLevels() const {
  // An entry the catalogue could not read keeps its place (and its number,
  // so every later level keeps its own and its records); the loader has
  // said why.
  for (size_t i = 0; i < listLevelData.size(); ++i)
    if (listLevelData[i]) listLevelData[i]->LevelID(static_cast<int>(i) + 1);
}

const std::vector<std::shared_ptr<EditableData>>& LevelManager::GetAllLevel() const {
  // A list put in place directly is the catalogue.
  if (loadCatalogue_ && !listLevelData.empty()) loadCatalogue_ = nullptr;
  if (loadCatalogue_) {
    auto load = std::move(loadCatalogue_);
    loadCatalogue_ = nullptr;
    auto levels = load();
    // One place per counted level, whatever the loader found.
    levels.resize(static_cast<size_t>(pendingCount_));
    const_cast<LevelManager*>(this)->listLevelData = std::move(levels);
    NumberLevels();
  }
  return listLevelData;
}

void LevelManager::onCreate() {
  if (!listLevelData.empty()) loadCatalogue_ = nullptr;
  if (!loadCatalogue_) NumberLevels();
  const int count = LevelCount();
  finishedLevelData.clear();
  finishedLevelData.reserve(static_cast<size_t>(count));
  for (int id = 1; id <= count; ++id) {
    auto record = LoadLevelFinishedData(id);
    finishedLevelData.push_back(record ? std::make_shared<FinishLevelData>(*record) : nullptr);
  }
}

std::shared_ptr<EditableData> LevelManager::GetLevelData(int _level) const {
  const auto& levels = GetAllLevel();
  // Ids are positions after onCreate; the scan covers a list changed since.
  if (_level >= 1 && static_cast<size_t>(_level) <= levels.size()) {
    const auto& direct = levels[static_cast<size_t>(_level) - 1];
    if (direct && direct->LevelID() == _level) return direct;
  }
  for (const auto& level : levels)
    if (level && level->LevelID() == _level) return level;
  return nullptr;
}

bool LevelManager::IsLevelAvailable(int _level) const { return GetLevelData(_level) != nullptr; }

int LevelManager::LevelCount() const {
  return loadCatalogue_ && listLevelData.empty() ? pendingCount_ : static_cast<int>(listLevelData.size());
}

int LevelManager::LevelProvenByRecords() const {
  int highest = 0;
  for (const auto& record : finishedLevelData)
    if (record && record->level >= 1 && record->level <= LevelCount()) highest = std::max(highest, record->level);
  return std::clamp(highest + 1, 1, std::max(1, LevelCount()));
}

int LevelManager::GetCurrentLevel() {
  const int stored = Prefs::GetInt(KEY_CURRENT_LEVEL, INT_MIN);
  if (stored == INT_MIN && !Prefs::HasKey(KEY_CURRENT_LEVEL)) return 1;
  const int last = std::max(1, LevelCount());
  if (stored >= 1 && stored <= last) return stored;
  // Damaged: not a number, or a level the catalogue does not have. The
  // finished records still tell how far the player got; the repaired value
  // is stored, so this is said once.
  const bool notANumber = stored == INT_MIN && Prefs::GetInt(KEY_CURRENT_LEVEL, 0) == 0;
  const int level = LevelProvenByRecords();
  Log::Warning(std::string("The current level under \"") + KEY_CURRENT_LEVEL + "\" " +
               (notANumber ? std::string("is not a whole number")
                           : std::to_string(stored) + " is outside 1.." + std::to_string(last)) +
               "; using level " + std::to_string(level) + ", the one after the highest finished level");
  SaveCurrentLevel(level);
  return level;
}

void LevelManager::SaveCurrentLevel(int _level) { Prefs::SetInt(KEY_CURRENT_LEVEL, _level); }

int LevelManager::GetNextLevel(int _currentLv) const {
  // A level whose file could not be read still follows in its place.
  return _currentLv >= 0 && _currentLv < LevelCount() ? _currentLv + 1 : _currentLv;
}

bool LevelManager::IsMaxLevel(int _level) const { return GetNextLevel(_level) == _level; }

void LevelManager::UnlockAll() {
  if (LevelCount() == 0) {
    Log::Warning("UnlockAll: the level catalogue is empty");
    return;
  }
  SaveCurrentLevel(LevelCount());
}

std::optional<std::string> LevelManager::ReadText(const char* what, const std::string& key, const char* fallback) {
  std::string text = Prefs::GetString(key, "");
  if (!text.empty()) return text;
  // Empty: absent, an empty text (both mean no record), or a value of the
  // other kind, which only a damaged store holds.
  if (Prefs::HasKey(key) && Prefs::GetString(key, "?") == "?")
    WarnUnusable(what, key, "it holds a number, not text", fallback);
  return std::nullopt;
}

void LevelManager::SaveLevelData(const SaveableMap& _levelData) {
  ForgetWarnings(KEY_CURRENT_LEVEL_DATA);
  Prefs::SetString(KEY_CURRENT_LEVEL_DATA, StoredMapText(_levelData));
}

std::optional<SaveableMap> LevelManager::LoadLevelData() {
  auto text = ReadText(kProgressWhat, KEY_CURRENT_LEVEL_DATA, kProgressFallback);
  if (!text) return std::nullopt;
  std::string fault;
  std::optional<SaveableMap> map = ParseBoardMap(*text, fault);
  if (map) {
    // A negative clock would end the level the moment it resumes.
    if (map->time < 0 || map->maxTime < 0)
      fault = "time " + std::to_string(map->time) + " / maxTime " + std::to_string(map->maxTime) + " is negative";
    else if (map->score < 0)
      fault = "score " + std::to_string(map->score) + " is negative";
  }
  if (!fault.empty()) {
    WarnUnusable(kProgressWhat, KEY_CURRENT_LEVEL_DATA, fault, kProgressFallback);
    return std::nullopt;
  }
  return map;
}

void LevelManager::ClearLevelData() {
  ForgetWarnings(KEY_CURRENT_LEVEL_DATA);
  if (Prefs::HasKey(KEY_CURRENT_LEVEL_DATA)) Prefs::DeleteKey(KEY_CURRENT_LEVEL_DATA);
}

std::string LevelManager::FinishedLevelKey(int _level) { return KEY_FINISHED_LEVEL_DATA + std::to_string(_level); }

std::optional<FinishLevelData> LevelManager::LoadLevelFinishedData(int _level) {
  const std::string key = FinishedLevelKey(_level);
  auto text = ReadText(kFinishedWhat, key, kFinishedFallback);
  if (!text) return std::nullopt;
  std::string fault;
  auto record = ParseFinishLevelData(*text, _level, fault);
  if (!record) WarnUnusable(kFinishedWhat, key, fault, kFinishedFallback);
  return record;
}

std::shared_ptr<FinishLevelData> LevelManager::GetCacheFinishedData(int _level) const {
  for (const auto& record : finishedLevelData)
    if (record && record->level == _level) return record;
  return nullptr;
}

void LevelManager::SaveLevelFinishedData(int _level, FinishLevelData& _finishLevel) {
  const std::string key = FinishedLevelKey(_level);
  // An unusable stored record counts as none and is replaced by this one.
  // The key decides the level: a record stored with another level in it
  // would read back as damaged.
  _finishLevel.level = _level;
  if (auto stored = LoadLevelFinishedData(_level)) {
    _finishLevel.star = std::max(_finishLevel.star, stored->star);
    _finishLevel.bestScore = std::max(_finishLevel.bestScore, stored->bestScore);
  }
  if (auto cached = GetCacheFinishedData(_level)) {
    cached->star = _finishLevel.star;
    cached->bestScore = _finishLevel.bestScore;
  } else {
    auto added = std::make_shared<FinishLevelData>();
    added->level = _level;
    added->star = _finishLevel.star;
    added->bestScore = _finishLevel.bestScore;
    finishedLevelData.push_back(std::move(added));
  }
  ForgetWarnings(key);
  Prefs::SetString(key, ToJson(_finishLevel));
}

void LevelManager::ForgetWarnings(const std::string& key) {
  const std::string marker = " under \"" + key + "\" ";
  std::erase_if(warnedUnusable_, [&](const std::string& line) { return line.find(marker) != std::string::npos; });
}
