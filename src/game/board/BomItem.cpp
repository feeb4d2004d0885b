/*
 * Hands the bomb's timing to bomTimer, which must be set before these calls; StopCooldown merely
 * pauses that clock.
 */
#include "game/board/BombHammer.h"
#include "game/board/CooldownTimer.h"

void BomItem::SetUpBomb(float _time, float _totalTime, std::function<void()> _endtimeCallback) {
  bomTimer->SetCooldownTime(_time, _totalTime, std::move(_endtimeCallback));
}
void BomItem::StartCooldown() { bomTimer->StartCooldown(); }
void BomItem::StopCooldown() { bomTimer->PauseCooldown(); }

void BomItem::VisitRefs(RefVisitor& v) {
  v("bomTimer", bomTimer);
}
