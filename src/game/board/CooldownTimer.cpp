#include "game/board/CooldownTimer.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/Saturate.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/flow/EventManager.h"

void CooldownTimer::SetCooldownTime(float _time, float _totalTime, std::function<void()> _endTimeCallback) {
  totalTime = _totalTime;
  currentTime = _time;
  CallbackEndTime = std::move(_endTimeCallback);
  UpdateUI();
}

void CooldownTimer::AddMoreTime(float _time, bool _continuecooldown) {
  cooldown = _continuecooldown;
  if (currentTime < 0)
    currentTime = _time;
  else
    currentTime += _time;
}

int CooldownTimer::GetCurrentTimeInt() const {
  const int whole = ClampedInt(std::floor(currentTime));
  if (whole == 0) return currentTime > 0 ? 1 : 0;
  return whole;
}

float CooldownTimer::GetTimeLeftPercent() const {
  // A zero total (never authored so) reads as no time left instead of a NaN fill.
  return totalTime == 0 ? 0.0f : currentTime / totalTime;
}

void CooldownTimer::UpdateUI() {
  if (lbTime) lbTime->text = std::to_string(ClampedInt(currentTime));
  if (img) {
    const float x = GetTimeLeftPercent();
    img->SetFillAmount(FillFromZeroToOne ? 1 - x : x);
  }
}

void CooldownTimer::onFrame(float dt) {
  if (!cooldown) return;
  currentTime -= dt;
  if (!(currentTime > 0)) {
    cooldown = false;
    currentTime = 0;
    if (CallbackEndTime) {
      auto callback = CallbackEndTime;  // it may replace itself
      callback();
    }
  }
  UpdateUI();
}

double CooldownTimer::SecondsToNextFrame(float pixelsPerUnit) const {
  if (!cooldown) return std::numeric_limits<double>::infinity();
  if (!(currentTime > 0)) return 0;
  // The shown number drops as the time passes below a whole second; a
  // little later, so the frame lands past it.
  constexpr double kPast = 1e-3;
  double next = currentTime;
  if (lbTime) {
    const double whole = std::floor(currentTime);
    next = std::min(next, currentTime - whole > 0 ? currentTime - whole : 1.0);
  }
  if (img && img->sceneObject() && totalTime > 0) {
    const double pixels = std::fabs(img->sceneObject()->size.x * img->sceneObject()->localScale.x) * pixelsPerUnit;
    if (pixels >= 1) next = std::min(next, static_cast<double>(totalTime) / pixels);
  }
  return next + kPast;
}

void CooldownTimer::OnPauseTimer() {
  if (!cooldown) return;
  cooldown = false;
  pauseByEvent = true;
}

void CooldownTimer::OnContinueTimer() {
  if (!pauseByEvent) return;
  cooldown = true;
  pauseByEvent = false;
}

void CooldownTimer::onStart() {
  if (!isPauseWhenHavePauseEvent) return;
  listensToClockEvents_ = true;
  EventManager::Connect(Events::PauseTimer, SimpleHandler::Bind(this, &CooldownTimer::OnPauseTimer));
  EventManager::Connect(Events::ContinueTimer, SimpleHandler::Bind(this, &CooldownTimer::OnContinueTimer));
}

void CooldownTimer::onRemoved() {
  // A clock that never ran a frame (a bomb of the tool's board) never connected.
  if (!listensToClockEvents_) return;
  listensToClockEvents_ = false;
  EventManager::Disconnect(Events::PauseTimer, SimpleHandler::Bind(this, &CooldownTimer::OnPauseTimer));
  EventManager::Disconnect(Events::ContinueTimer, SimpleHandler::Bind(this, &CooldownTimer::OnContinueTimer));
}

void CooldownTimer::VisitRefs(RefVisitor& v) {
  v("lbTime", lbTime, true);
  v("img", img, true);
}
