// The store's own bytes: the input is prefs.sqlite itself (a store made by
// the game, damaged, in another text encoding, or no database at all). The
// store is opened as the game opens it (salvaged when damaged, left alone
// when it is no store), the game is built on what it holds and the current
// level played a little. A text the game writes must read back as written,
// and the level in progress it stores must load.
#include <filesystem>
#include <string>

#include "FuzzGame.h"
#include "FuzzSupport.h"
#include "content/LevelCatalog.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/SqlitePrefs.h"
#include "game/flow/LevelManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  namespace fs = std::filesystem;
  const fs::path dir = fuzz::ScratchDir() / "store";
  std::error_code ec;
  fs::remove_all(dir, ec);  // the last input's store, its log and any damaged copy
  fs::create_directories(dir, ec);
  fuzz::WriteInput("store/" + std::string(kPrefsFileName), data, size);

  Random::InitState(size);
  auto previous = Prefs::Use(OpenPrefsStore(dir));
  {
    const std::string record = R"({"level":3,"bestScore":999,"star":3})";
    Prefs::SetString("FUZZ_RECORD", record);
    if (Prefs::GetString("FUZZ_RECORD", "") != record) __builtin_trap();  // text reads back as written

    auto game = BuildGameScene(fuzz::FirstLevels());
    fuzz::PlayFor(*game, game->levels->GetCurrentLevel(), 90);
    if (game->game->IsInGamePlay) {
      game->levels->SaveLevelData(game->grid->GetLevelDataToSave());
      if (!game->levels->LoadLevelData()) __builtin_trap();  // the game's own record must read back
    }
  }
  Prefs::Use(std::move(previous));
  return 0;
}
