#include "game/board/CooldownTimer.h"

#include <algorithm>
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
  // Due on a grid of moments that holds every whole second, when the shown
  // number drops: the fill is drawn there too, in as few steps a second as
  // keep each step within kMaxFillStep pixels, so a slow bar moves with the
  // number (one wake-up a second) and a fast one still moves smoothly.
  // A little later than the moment, so the frame lands past it.
  constexpr double kPast = 1e-3;
  constexpr double kMaxFillStep = 3;
  constexpr double kMaxStepsASecond = 60;
  double stepsASecond = lbTime ? 1 : 0;
  if (img && img->sceneObject() && totalTime > 0) {
    const double pixels = std::fabs(img->sceneObject()->size.x * img->sceneObject()->localScale.x) * pixelsPerUnit;
    const double pixelsASecond = pixels / totalTime;
    if (pixels >= 1) stepsASecond = std::max(stepsASecond, std::ceil(pixelsASecond / kMaxFillStep));
  }
  double next = currentTime;
  if (stepsASecond > 0) {
    const double steps = std::min(stepsASecond, kMaxStepsASecond);
    const double scaled = static_cast<double>(currentTime) * steps;
    const double below = scaled - std::floor(scaled);
    next = std::min(next, (below > 0 ? below : 1.0) / steps);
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
