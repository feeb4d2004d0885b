#pragma once
// The lucky wheel: the wheel with its slots, the result display, the screen's
// controls and the screen. A spin lasts 5 or 10 seconds and stops on one of
// eight stops; the slot under the pointer is paid into the inventory.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Routine.h"
#include "engine/Vec.h"
#include "game/economy/ItemType.h"
#include "game/ui/ScreenBase.h"

class Image;
class Text;
class Spin;

struct SpinItemReward {
  ITEM_TYPE itemType = ITEM_TYPE::NONE;
  std::string itemSprite;  // may be empty: no picture
  std::string itemTextForDisplay;
  int itemCount = 0;
};

class SpinItem : public Component {
 public:
  PP_COMPONENT(SpinItem)

  std::optional<SpinItemReward> itemReward;
  Image* imgItem = nullptr;
  Text* textValue = nullptr;
  float angleItem = 0;  // degrees, set by the wheel at layout
  Spin* spin = nullptr;

  void UpdateUI();
  // Pays the slot's reward into the inventory.
  void GetReward();

  void onStart() override { UpdateUI(); }
  void VisitRefs(RefVisitor& v) override;
};

class Spin : public Component {
 public:
  PP_COMPONENT(Spin)

  SceneObject* chunksParent = nullptr;
  int spinSpeed = 0;  // whole turns per 5 seconds of spin
  std::vector<SpinItem*> listSpin;
  int itemNumber = 0;
  bool spinning = false;
  float anglePerItem = 0;
  int randomTime = 0;
  AnimationCurve animationCurve;
  std::function<void(SpinItem*)> rewardCallback;

  bool Spinning() const { return spinning; }
  void SetupWheel();
  void StartSpin(std::function<void(SpinItem*)> callback);
  Routine SpinTheWheel(float time, float maxAngle);
  void RewardPlayer();
  // The wheel's turn about z as the platform reports it: 0 to under 360.
  float ReportedRotation() const;

  void onStart() override { SetupWheel(); }
  void VisitRefs(RefVisitor& v) override;
};

class SpinResultItem : public Component {
 public:
  PP_COMPONENT(SpinResultItem)

  Image* imgItem = nullptr;
  Text* textValue = nullptr;

  void UpdateUI(const SpinItemReward* itemReward);
  void VisitRefs(RefVisitor& v) override;
};

// The authored "reward won" animation: the result pops in (scales up from
// smaller than its size) over a short moment.
class RewardPopAnimation : public Component {
 public:
  PP_COMPONENT(RewardPopAnimation)

  float duration = 0.35f;
  float fromScale = 0.4f;

  void Play();
  bool IsPlaying() const { return playing_; }

 private:
  Routine Pop();
  bool playing_ = false;
  Vector3 rest_ = Vector3::One();
};

class SpinScreen;

class SpinUI : public Component {
 public:
  PP_COMPONENT(SpinUI)

  SpinScreen* spinScreen = nullptr;
  RewardPopAnimation* animGetReward = nullptr;
  SpinResultItem* itemResult = nullptr;
  Spin* spin = nullptr;
  SceneObject* buttonFreeSpin = nullptr;
  SceneObject* buttonVideoSpin = nullptr;
  // The screen's Play: like both spin buttons, faded while the wheel turns.
  SceneObject* buttonPlay = nullptr;
  int freeTime = 0;
  std::string KeySpinCount = "SpinCount";
  int spinCount = 0;

  void UpdateUI();
  void OnSpin();
  void OnVideoSpin();
  void OnClose();
  void OnFinishedVideo(bool _success);
  void OnGetGetReward(SpinItem* spin);

  void onStart() override;
  // Notices the wheel coming to a stop.
  void onFrame(float dt) override;
  void VisitRefs(RefVisitor& v) override;

 private:
  int StoredSpinCount() const;
  bool shownSpinning_ = false;
};

class SpinScreen : public ScreenBase {
 public:
  PP_COMPONENT(SpinScreen)

  void OnPlayClick();
};
