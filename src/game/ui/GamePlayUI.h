#pragma once
// The in-game display: level number, best score, score, star bar, tile name.
#include <string>

#include "engine/Component.h"
#include "game/board/LevelData.h"

class Text;
class Image;
class Node;
class StarProgress;

class GamePlayUI : public Component {
 public:
  PP_COMPONENT(GamePlayUI)

  Text* levelText = nullptr;
  StarProgress* starProgress = nullptr;
  Text* score = nullptr;
  Text* selectedName = nullptr;
  Text* textHightScore = nullptr;
  // What the name line says before a tile of this board is tapped.
  std::string namePrompt = "Tap a matching pair";

  // Once per board: best score, star bar, level number, and the name line
  // back to its prompt (no tile of this board is tapped yet).
  void InitUi(const LevelData& _levelData);
  void UpdateLevelText(const std::string& _level);
  void UpdateScore(int _score);
  // The picture name of a tile the board accepted a tap on.
  void UpdateBlossomName(const Node* _node);
  void OnClickPause();
  void OnShowShop();

  void VisitRefs(RefVisitor& v) override;
};

// The bar that fills toward the three-star score, with its three stars.
class StarProgress : public Component {
 public:
  PP_COMPONENT(StarProgress)

  Image* star1 = nullptr;
  Image* star2 = nullptr;
  Image* star3 = nullptr;
  Image* progressImg = nullptr;
  std::string starOn;
  std::string starOff;
  int maxScore = 0;
  LevelData levelData;

  void Init(const LevelData& _levelData);
  void UpdateProgress(int _score);

  void VisitRefs(RefVisitor& v) override;
};

// A label that counts up to a value over a given time.
class AnimateTextTowardsValue : public Component {
 public:
  PP_COMPONENT(AnimateTextTowardsValue)

  Text* textValue = nullptr;

  RoutineHandle AnimateCoinsTowardsValue(int from, int to, float duration);
  Routine CoAnimateTowardsValue(int to, int from, float duration);

  void VisitRefs(RefVisitor& v) override;
};
