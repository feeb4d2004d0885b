#pragma once
// The win screen. Its static keys name the entries of a level's result map,
// which the board fills and both result screens read.
#include <string>

#include "game/ui/ScreenBase.h"

class StarObj;
class Button;
class Image;

class WinScreen : public ScreenBase {
 public:
  PP_COMPONENT(WinScreen)
  static inline const std::string keyLevel = "_level";
  static inline const std::string keyScore = "_score";
  static inline const std::string keyBestScore = "_bestScore";
  static inline const std::string keyStar = "_star";
  static inline const std::string keyCoin = "_coin";
  static inline const std::string keyCoinBonus = "_coin_bonus";
  static inline const std::string keyCoinBonusTime = "_coin_bonus_time";
  static inline const std::string keyFairyUnlock = "";

  Text* level = nullptr;
  Text* score = nullptr;
  Text* bestScore = nullptr;
  StarObj* starObj = nullptr;
  SceneObject* nextButton = nullptr;
  // The "+150" video offer: faded once the offer of this opening is spent.
  Button* videoButton = nullptr;
  Text* textCoin = nullptr;
  SceneObject* fairyUnlockGroup = nullptr;
  SceneObject* fairyUnlockParent = nullptr;
  int coinVideo = 150;
  bool cangetmorecoin = false;
  // The stars pop in one after another, this far apart (seconds).
  float starPopInterval = 0.25f;

  void Open(std::optional<ScreenParams> param) override;
  void OnClickVideo();
  void OnFinishedVideo(bool _success);
  void OnCancelVideo() {}
  void OnNextLevelClick();
  void OnClickHome();
  void VisitRefs(RefVisitor& v) override;

 private:
  Routine PopStars(int _star);
};

class LoseScreen : public ScreenBase {
 public:
  PP_COMPONENT(LoseScreen)
  // The entry of the result map that says what ended the level, and its values.
  static inline const std::string keyLoseReason = "_lose_reason";
  static constexpr const char* reasonClock = "clock";
  static constexpr const char* reasonBomb = "bomb";
  static constexpr const char* textClock = "The clock ran out!";
  static constexpr const char* textBomb = "A bomb went off!";

  Text* level = nullptr;
  Text* score = nullptr;
  Text* bestScore = nullptr;
  // What ended the level, in words and as a picture; both may be absent.
  Text* reason = nullptr;
  Image* reasonIcon = nullptr;
  std::string spriteClock = "clock";
  std::string spriteBomb = "bomb";

  void Open(std::optional<ScreenParams> param) override;
  void OnClickReplay();
  void OnClickVideo();
  void OnFinishedVideo(bool _success);
  void OnCancelVideo() {}
  void OnClickHome();
  void VisitRefs(RefVisitor& v) override;
};

class PauseScreen : public ScreenBase {
 public:
  PP_COMPONENT(PauseScreen)
  std::string textvideoToSkipLevel;
  SceneObject* skipButton = nullptr;

  void Open(std::optional<ScreenParams> param) override;
  void Close() override;
  void OnClickContinue();
  void OnClickReplay();
  void OnClickHome();
  void OnClickHowToPlay();
  void OnClickSkipLevel();
  void OnFinishedVideo(bool _success);
  void OnCancelVideo() {}
  void OnClickRate();
  void VisitRefs(RefVisitor& v) override;
};

class SettingScreen : public ScreenBase {
 public:
  PP_COMPONENT(SettingScreen)
  void OnClickHowToPlay();
  void OnClickRate();
  void OnClickQuit();
};
