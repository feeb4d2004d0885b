// Level files: read and checked as `pathpair-tool check` does; a level the
// check passes is built into a board and played for a few seconds.
#include <sstream>

#include "FuzzGame.h"
#include "FuzzSupport.h"
#include "app/tool/ToolCommand.h"
#include "content/LevelCatalog.h"
#include "engine/Prefs.h"
#include "engine/Random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  const std::string path = fuzz::WriteInput("level.json", data, size);
  std::ostringstream out, err;
  RunTool({"check", path}, out, err);

  std::vector<std::string> faults;
  std::shared_ptr<EditableData> level = ReadLevelFile(path, faults);
  // The check's own verdict: every level it passes can be played.
  if (!level || !faults.empty()) return 0;
  Random::InitState(size);
  auto previous = Prefs::Use(std::make_unique<MemoryPrefs>());
  {
    auto game = BuildGameScene({level});
    fuzz::PlayFor(*game, 1, 240);
  }
  Prefs::Use(std::move(previous));
  return 0;
}
