#pragma once
// The game flow headless, as `pathpair-tool play` runs it: start a level,
// then tap the first pair the move search finds, one tap every tenth of a
// second.
#include <algorithm>
#include <memory>
#include <vector>

#include "content/GameScene.h"
#include "content/LevelCatalog.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/flow/GameManager.h"

namespace fuzz {
// Fresh copies of the shipped catalogue's first four levels (read once): the
// records are numbered by each game that takes them.
inline std::vector<std::shared_ptr<EditableData>> FirstLevels() {
  static const auto shipped = [] {
    auto all = LoadLevelCatalog(DefaultLevelIndexPath());
    all.resize(std::min<size_t>(all.size(), 4));
    return all;
  }();
  std::vector<std::shared_ptr<EditableData>> levels;
  for (const auto& l : shipped) levels.push_back(std::make_shared<EditableData>(*l));
  return levels;
}

inline void PlayFor(GameScene& g, int level, int frames) {
  g.game->InitLevel(level, false);
  Node* partner = nullptr;
  for (int f = 0; f < frames; ++f) {
    g.scene->Tick(1 / 60.f);
    if (g.grid->isLockInput || !g.game->IsInGamePlay || f % 6 != 5) continue;
    if (Node* second = partner) {
      partner = nullptr;
      if (second->IsAlive() && second->type >= 0) second->OnClick();
    } else if (std::vector<Node*> pair = g.grid->GetCoupleCanMatch(false); pair.size() == 2) {
      pair[0]->OnClick();
      partner = pair[1];
    }
  }
}
}  // namespace fuzz
