// The bomb and the hammer a tile may carry.
#include "engine/Saturate.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "game/board/BombHammer.h"
#include "game/board/CooldownTimer.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"

void Node::SetBommb(bool _isBomb, float _timer, float _totalTime, std::function<void(Node*)> _bombEndTimeCallback) {
  IsBomb = _isBomb;
  bombEndtimeCallback = std::move(_bombEndTimeCallback);
  BombTotalTime = ClampedInt(_totalTime);
  if (!bomItem) return;
  // The clock sits on the marker: hiding the marker is what keeps it from counting.
  bomItem->sceneObject()->SetActive(_isBomb);
  if (_isBomb) bomItem->SetUpBomb(_timer, _totalTime, [this] { OnBombEndTime(); });
}

void Node::OnBombEndTime() {
  if (bombEndtimeCallback) bombEndtimeCallback(this);
}

void Node::BombCooldown(bool /*_startCooldown*/) {
  if (IsBomb && bomItem) bomItem->StartCooldown();
}

void Node::DisactiveBomb() {
  if (!IsBomb) return;
  if (bomItem) {
    bomItem->StopCooldown();
    bomItem->sceneObject()->SetActive(false);
  }
  IsBomb = false;
}

void Node::AddMoreTimeForBomb(float _time) {
  if (IsBomb && bomItem) bomItem->bomTimer->AddMoreTime(_time, true);
}

void Node::SetHammer(bool _isHammer) {
  IsHammer = _isHammer;
  if (hammerObject) hammerObject->SetActive(_isHammer);
}

void Node::OnDestroyByHammer() {
  if (!sceneObject()) return;
  HammerItem* item = nullptr;
  SceneObject* hammer = nullptr;
  if (hammerTemplate) {
    hammer = Instantiate(hammerTemplate, sceneObject()->parent());
    hammer->localPosition = sceneObject()->localPosition;
    item = hammer->GetComponent<HammerItem>();
  }
  if (!item || !item->hammerAnim) {
    // No swing to wait for: the strike lands at once, so its point counts
    // and a board it empties is still won.
    if (hammer) Destroy(hammer);
    OnHammerHit();
    return;
  }
  // The hammer lives beside the cell and may outlast it when the next board
  // is built during its swing.
  std::weak_ptr<void> alive = LifeToken();
  item->SetHitCallback([this, alive] {
    if (!alive.expired() && IsAlive()) OnHammerHit();
  });
  hammer->SetActive(true);
}

void Node::OnHammerHit() {
  UpdateSprite();
  if (GameGridManager* grid = GameGridManager::Instance()) {
    grid->InitEffect(this, 1);
    grid->OnStrikeLanded();
  }
}
