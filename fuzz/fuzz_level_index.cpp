// The level index: checked with every level it lists, loaded as the game's
// catalogue, and its first level started. Two sound levels lie beside it.
#include <sstream>

#include "FuzzGame.h"
#include "FuzzSupport.h"
#include "app/tool/ToolCommand.h"
#include "content/LevelCatalog.h"
#include "engine/Prefs.h"
#include "engine/Random.h"

namespace {
void CopyBesideIndex(const char* name) {
  const std::filesystem::path to = fuzz::ScratchDir() / name;
  if (!std::filesystem::exists(to))
    std::filesystem::copy_file(std::filesystem::path(AssetDir()) / "levels" / name, to);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  CopyBesideIndex("level_001.json");
  CopyBesideIndex("level_002.json");
  const std::string index = fuzz::WriteInput("index.json", data, size);
  std::ostringstream out, err;
  RunTool({"check", index}, out, err);

  auto catalogue = LoadLevelCatalog(index);
  if (catalogue.empty()) return 0;
  Random::InitState(size);
  auto previous = Prefs::Use(std::make_unique<MemoryPrefs>());
  {
    auto game = BuildGameScene(std::move(catalogue));
    fuzz::PlayFor(*game, 1, 60);
  }
  Prefs::Use(std::move(previous));
  return 0;
}
