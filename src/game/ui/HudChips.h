#pragma once
// Two small pieces of the heads-up band: the drawing of the level's gravity
// rule (where the tiles will slide after a match) and the count of pairs
// still on the board.
#include "engine/Component.h"
#include "game/board/GravityGuide.h"

class GameGridManager;
class Image;
class Text;

// Arrows over a small board: one per part of the board that slides its own
// way, or, for the ordered rules, one per slide from left to right in the
// order they come. Follows the rule of the board that is built.
class GravityDisplay : public Component {
 public:
  PP_COMPONENT(GravityDisplay)
  GameGridManager* grid = nullptr;
  // Shown only while the level has a rule.
  SceneObject* chip = nullptr;
  // The little board the simple rules are drawn on, and where arrows go.
  SceneObject* board = nullptr;
  SceneObject* arrows = nullptr;
  // Cloned for each arrow (pointing right) and each line between parts.
  SceneObject* arrowTemplate = nullptr;
  SceneObject* lineTemplate = nullptr;
  float side = 88;       // of the little board
  float rowWidth = 140;  // the ordered slides' row

  void Show(GravityDirection g);
  GravityDirection Shown() const { return shown_; }
  void onFrame(float dt) override;
  // Due only when the board's rule is not the one drawn (it changes in a frame).
  double SecondsToNextFrame(float pixelsPerUnit) const override;
  void VisitRefs(RefVisitor& v) override;

 private:
  void AddArrow(GuideDir d, float x, float y, float size);
  void AddLine(bool vertical);
  GravityDirection shown_ = static_cast<GravityDirection>(-1);
};

// The pairs of tiles left on the board, as a number.
class PairsLeftCounter : public Component {
 public:
  PP_COMPONENT(PairsLeftCounter)
  GameGridManager* grid = nullptr;
  Text* count = nullptr;

  static int PairsLeft(const GameGridManager& grid);
  void onFrame(float dt) override;
  // Due only when the count shown is not the board's (it changes in a frame).
  double SecondsToNextFrame(float pixelsPerUnit) const override;
  void VisitRefs(RefVisitor& v) override;

 private:
  int shown_ = -1;
};
