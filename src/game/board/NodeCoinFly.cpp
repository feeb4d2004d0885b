// The coins a removed tile sends to the score display.
#include <algorithm>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/ui/PoolObjectManager.h"

void Node::CoinFly(int _coin, SceneObject* _target) { StartRoutine(CoGetCoin(_coin, _target)); }

// With 12 points the score rises by 12, but only five coins fly, the last launched 0.4 s after the
// first.
Routine Node::CoGetCoin(int _coin, SceneObject* _targetPos) {
  int toFly = std::min(_coin, kMaxFlyingCoins);
  // Zero is logged and paid as one point; toFly was computed from the old value, so it is reset
  // too.
  if (_coin == 0) {
    Log::Error("error coin = 0");
    _coin = 1;
    toFly = 1;
  }
  if (GameGridManager* grid = GameGridManager::Instance()) grid->AddCoin(_coin);
  if (!_targetPos) co_return;  // the points count; there is nowhere to fly to

  for (int launched = 0;;) {
    PoolObjectManager* pool = PoolObjectManager::Instance();
    // Checked on each round because the pool or the target may disappear during the wait.
    if (!pool || _targetPos->IsDestroyed()) co_return;
    SceneObject* c = pool->GetCoinFly();
    c->SetParent(_targetPos, true);
    c->localScale = Vector3::One();
    c->SetPosition(sceneObject()->position());
    c->SetActive(true);
    Tween::Move(c, _targetPos->position(), kCoinFlightTime)->SetEase(Ease::InSine)->OnComplete([c] {
      // The whole amount was added before launch, so the first arrival already shows the full
      // score.
      if (GameGridManager* grid = GameGridManager::Instance()) grid->UpdateScoreUI();
      c->SetActive(false);
    });
    if (++launched >= toFly) co_return;
    co_await WaitSeconds(kCoinInterval);
  }
}
