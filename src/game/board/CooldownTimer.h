#pragma once
// The one countdown of the game: the level clock and every bomb clock. Counts
// down per frame while running, shows whole seconds and a fill, calls its end
// callback once, and halts on PauseTimer / resumes on ContinueTimer.
#include <functional>

#include "engine/Component.h"

class Text;
class Image;

class CooldownTimer : public Component {
 public:
  PP_COMPONENT(CooldownTimer)

  Text* lbTime = nullptr;  // may be absent
  Image* img = nullptr;    // may be absent
  bool FillFromZeroToOne = false;
  bool isPauseWhenHavePauseEvent = true;
  float totalTime = 0;
  float currentTime = 0;
  bool cooldown = false;
  bool pauseByEvent = false;
  std::function<void()> CallbackEndTime;

  void SetCooldownTime(float _time, float _totalTime, std::function<void()> _endTimeCallback);
  void StartCooldown() { cooldown = true; }
  void ContinueCooldown() { cooldown = true; }
  void PauseCooldown() { cooldown = false; }
  void AddMoreTime(float _time, bool _continuecooldown);
  int GetCurrentTimeInt() const;
  int GetTimeLeft() const { return GetCurrentTimeInt(); }
  float GetTimeLeftPercent() const;
  void UpdateUI();
  void OnPauseTimer();
  void OnContinueTimer();

  void onStart() override;
  void onFrame(float dt) override;
  // The next whole second shown, or the fill's next step (whole seconds
  // and even fractions of them, a few pixels apart).
  double SecondsToNextFrame(float pixelsPerUnit) const override;
  void onRemoved() override;
  void VisitRefs(RefVisitor& v) override;

 private:
  bool listensToClockEvents_ = false;
};
