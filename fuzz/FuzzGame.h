#pragma once
// The game flow headless, as `pathpair-tool play` runs it: start a level,
// then tap the first pair the move search finds, one tap every tenth of a
// second.
#include <vector>

#include "content/GameScene.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/flow/GameManager.h"

namespace fuzz {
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
