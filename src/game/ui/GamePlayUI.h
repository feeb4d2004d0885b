#pragma once
// The in-game display: level number, best score, score, star bar, tile name.
#include "engine/Component.h"

class GamePlayUI : public Component {
 public:
  PP_COMPONENT(GamePlayUI)
};
