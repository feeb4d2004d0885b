#pragma once
// The win screen. Its static keys name the entries of a level's result map,
// which the board fills and both result screens read.
#include <string>

#include "game/ui/ScreenBase.h"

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
};
