/*
 * Measures levels by letting modelled players play them in a real game scene, then judges such
 * plays against a level's own clocks. One scene, built on copies of the levels and a temporary
 * store, serves every play, so level data is cleared before each one. The judging needs no scene:
 * it compares recorded times with the clocks of the unlifted level.
 */
#include "app/tool/CurveMeasure.h"

#include <algorithm>

#include "app/tool/PlayerModel.h"
#include "app/tool/ToolPlayLevel.h"
#include "content/GameScene.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "game/flow/LevelManager.h"

std::vector<LevelMeasure> MeasureLevels(const std::vector<std::shared_ptr<EditableData>>& catalogue,
                                        const std::vector<int>& levels, int seeds, bool lifted,
                                        const std::vector<std::string>& skills, int firstSeed) {
  std::vector<std::shared_ptr<EditableData>> copy;
  for (const auto& l : catalogue) {
    if (!l) {
      // Empty entries keep their place, so level N is still at index N - 1.
      copy.push_back(nullptr);
      continue;
    }
    auto c = std::make_shared<EditableData>(*l);
    if (lifted) {
      c->time = kLiftedSeconds;
      for (int& b : c->bombTimer) b = kLiftedSeconds;
    }
    copy.push_back(std::move(c));
  }
  // The store is swapped before the scene is built, and the inner block destroys the scene before
  // the old store returns.
  auto previous = Prefs::Use(std::make_unique<MemoryPrefs>());
  std::vector<LevelMeasure> out;
  {
    auto game = BuildGameScene(copy);
    game->levels->UnlockAll();
    HelpStats helps;
    for (int level : levels) {
      LevelMeasure m;
      m.level = level;
      if (level < 1 || level > static_cast<int>(copy.size()) || !copy[level - 1]) {
        // An unknown level still gets an entry, without plays, so results line up with `levels`.
        out.push_back(m);
        continue;
      }
      for (const std::string& name : skills) {
        const PlayerSkill* skill = FindPlayerSkill(name);
        if (!skill) continue;
        for (int s = firstSeed; s < firstSeed + seeds; ++s) {
          // Level 2, play 1 gives 2000006 + 7919 = 2007925, whichever other levels are measured.
          // Both skills share this seed.
          const uint64_t seed = static_cast<uint64_t>(level) * 1000003u + static_cast<uint64_t>(s) * 7919u;
          Random::InitState(seed);
          PlayerModel model(*skill, seed ^ 0x5DEECE66Dull);
          game->levels->ClearLevelData();
          const LevelResult r = PlayLevel(*game, level, &model, false, helps, nullptr);
          ModelPlay p;
          p.won = r.won;
          p.seconds = r.secondsUsed;
          p.score = r.score;
          p.bombs = r.bombsReached;
          (name == "good" ? m.good : m.casual).push_back(p);
        }
      }
      out.push_back(std::move(m));
    }
    game->levels->ClearLevelData();
  }
  Prefs::Use(std::move(previous));
  return out;
}

bool ClearsWithClocks(const ModelPlay& play, const EditableData& level) {
  if (!play.won || play.seconds > static_cast<float>(level.time)) return false;
  std::vector<int> bombs = level.bombTimer;
  std::sort(bombs.begin(), bombs.end());
  if (play.bombs.size() < bombs.size()) return false;
  // Bomb clocks 40 and 20 sort to 20 and 40: bombs matched at 15 and 45 fail, since 45 is over 40.
  for (size_t k = 0; k < bombs.size(); ++k)
    if (play.bombs[k] > static_cast<float>(bombs[k])) return false;
  return true;
}
