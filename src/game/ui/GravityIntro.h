#pragma once
// The first level with a gravity rule opens with a short explanation: the
// rule's arrows, a small board before and after one slide, and a sentence.
// Once per rule: the store remembers each rule that was explained.
#include <functional>
#include <string>
#include <vector>

#include "game/board/LevelData.h"
#include "game/ui/ScreenBase.h"

class GravityDisplay;
class Image;

class GravityIntro : public ScreenBase {
 public:
  PP_COMPONENT(GravityIntro)
  // "gravityIntro" followed by the rule's value; 1 once it was explained.
  static inline const std::string keyGravityIntro = "gravityIntro";
  static inline const std::string keyRule = "_gravity";
  static std::string KeyFor(GravityDirection g) { return keyGravityIntro + std::to_string(static_cast<int>(g)); }
  // A stored value other than 1 (a damaged one too) reads as not explained yet.
  static bool WasShown(GravityDirection g);

  Text* textRule = nullptr;
  GravityDisplay* drawing = nullptr;
  // The example: text rows of a small board (top row first; '#' ring, '_' a
  // gap, a letter a tile) before one slide, and a picture for each letter.
  std::vector<std::string> exampleRows;
  std::vector<std::string> pictures;
  // The board after one slide of the rule; set by the content, which can run
  // the board headless. Without it the example shows only the board before.
  std::function<std::vector<std::string>(GravityDirection, const std::vector<std::string>&)> slide;
  SceneObject* before = nullptr;
  SceneObject* after = nullptr;
  SceneObject* tileTemplate = nullptr;  // a tile: its picture is its child "Picture"
  SceneObject* gapTemplate = nullptr;   // an empty cell
  float cell = 64;

  // Opens the explanation of the rule if it has one and it was not shown
  // yet, and stores that it was; true when it opened.
  bool OfferFor(GravityDirection g);
  void Open(std::optional<ScreenParams> param) override;
  void OnClickClose();
  void VisitRefs(RefVisitor& v) override;

 private:
  void DrawBoard(SceneObject* holder, const std::vector<std::string>& rows);
};
