// Stored records through a store: the current level, finished-level records,
// the level in progress and item counts, each as a number or a text (a
// damaged store holds either under any key). The game is built on them, the
// current level started (resumed when in progress) and played a little; the
// level in progress it then stores must read back.
//
// Input: one record per line, "<slot digit><i|s><value>": slot 0..9 picks the
// key, 'i' stores the value as a number, 's' as text.
#include <climits>
#include <cstdlib>
#include <string_view>

#include "FuzzGame.h"
#include "FuzzSupport.h"
#include "content/LevelCatalog.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "game/flow/LevelManager.h"

namespace {
const char* const kKeys[] = {"CURRENT_LEVEL11111",        "CURRENT_LEVEL_DATA11111",   "FINISHED_LEVEL_DATA111111",
                             "FINISHED_LEVEL_DATA111112", "FINISHED_LEVEL_DATA111113", "ITEM_VALUECOIN",
                             "ITEM_VALUEHELP_FIND_MOVE",  "ITEM_VALUEHELP_SHUFFLING",  "ITEM_VALUEHELP_REMOVE_ITEM",
                             "ITEM_VALUECHANGE_BACKGROUND"};


int AsInt(std::string_view v) {
  const std::string s(v);
  const long long n = std::strtoll(s.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  auto store = std::make_unique<MemoryPrefs>();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    if (line.size() < 2 || line[0] < '0' || line[0] > '9') continue;
    const char* key = kKeys[line[0] - '0'];
    if (line[1] == 'i')
      store->SetInt(key, AsInt(line.substr(2)));
    else
      store->SetString(key, std::string(line.substr(2)));
  }
  Random::InitState(size);
  auto previous = Prefs::Use(std::move(store));
  {
    auto game = BuildGameScene(fuzz::FirstLevels());
    const int level = game->levels->GetCurrentLevel();
    fuzz::PlayFor(*game, level, 120);
    if (game->game->IsInGamePlay) {
      game->levels->SaveLevelData(game->grid->GetLevelDataToSave());
      if (!game->levels->LoadLevelData()) __builtin_trap();  // the game's own record must read back
    }
  }
  Prefs::Use(std::move(previous));
  return 0;
}
