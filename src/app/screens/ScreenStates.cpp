#include "app/screens/ScreenStates.h"

#include <algorithm>
#include <filesystem>

#include "app/game/GameApp.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

void Advance(GameApp& app, float seconds) {
  constexpr float kFrame = 1.0f / 60.0f;
  for (float t = 0; t < seconds; t += kFrame) app.Backend().Frame(kFrame);
}

bool TapPath(GameApp& app, const std::string& path) {
  SceneObject* o = app.Game().scene->Find(path);
  Button* b = o ? o->GetComponent<Button>() : nullptr;
  if (!b) {
    Log::Error("screens: no button at " + path);
    return false;
  }
  b->Click();
  return true;
}

bool TapButton(GameApp& app, const std::string& screen, const std::string& button) {
  Button* b = FindButton(app.Game().scene->Find("Canvas/" + screen), button);
  if (!b) {
    Log::Error("screens: no active button " + button + " on " + screen);
    return false;
  }
  b->Click();
  return true;
}

bool TapFirstPair(GameApp& app, bool both) {
  std::vector<Node*> pair = app.Game().grid->GetCoupleCanMatch(false);
  if (pair.size() != 2) return false;
  pair[0]->OnClick();
  if (both) pair[1]->OnClick();
  return true;
}

namespace {
// From home, as a player: the level is made the current one, then Play.
void StartLevel(GameApp& app, int level) {
  Advance(app, 0.5f);
  app.Game().levels->SaveCurrentLevel(level);
  TapButton(app, "HomeScreen", "PlayButton");
  Advance(app, 1.0f);
}
}  // namespace

int LargestBoardMidSlide(GameApp& app) {
  const auto& levels = app.Game().levels->listLevelData;
  int level = 1, cells = 0;
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i]->width * levels[i]->height > cells) {
      cells = levels[i]->width * levels[i]->height;
      level = static_cast<int>(i) + 1;
    }
  StartLevel(app, level);
  if (!TapFirstPair(app, true)) return 0;
  Advance(app, 0.15f);
  return level;
}

const std::vector<ScreenState>& ScreenStates() {
  static const std::vector<ScreenState> states = {
      {"start", "the game as it opens on a fresh store", [](GameApp& app) { Advance(app, 1.0f); }},
      {"level_1", "level 1 just started", [](GameApp& app) { StartLevel(app, 1); }},
      {"level_1_selected", "level 1 with one tile selected",
       [](GameApp& app) {
         StartLevel(app, 1);
         TapFirstPair(app, false);
         Advance(app, 0.1f);
       }},
      {"largest_board_slide", "the largest board of the catalogue just after a match (the benchmark's frame)",
       [](GameApp& app) { LargestBoardMidSlide(app); }},
      {"level_1_slide", "level 1 a moment after a match: the slide and the coins on their way",
       [](GameApp& app) {
         StartLevel(app, 1);
         TapFirstPair(app, true);
         Advance(app, 0.15f);
       }},
  };
  return states;
}

int RenderScreenStates(const ScreenRenderOptions& options, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  std::filesystem::create_directories(options.dir, ec);
  int failures = 0;
  for (const ScreenState& s : ScreenStates()) {
    if (!options.only.empty() && std::find(options.only.begin(), options.only.end(), s.name) == options.only.end())
      continue;
    GameOptions go;
    go.seed = 1;
    go.seedGiven = true;
    GameApp app(go, std::make_unique<MemoryPrefs>());
    std::string error;
    if (!app.OpenOffscreen(options.width, options.height, error)) {
      err << "pathpair-screens: " << error << "\n";
      return 1;
    }
    s.reach(app);
    app.Backend().Frame(0);
    // An unchanged frame is not drawn again; a render always is.
    app.Backend().Renderer().Draw();
    const auto file = std::filesystem::path(options.dir) / (s.name + ".png");
    if (!app.Backend().SavePng(file)) {
      err << "pathpair-screens: cannot write " << file.string() << "\n";
      ++failures;
      continue;
    }
    out << file.string() << "\n";
  }
  return failures == 0 ? 0 : 1;
}
