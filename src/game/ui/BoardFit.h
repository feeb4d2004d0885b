#pragma once
// The board's cells follow the room the layout gives the board. A board is
// built for the room of its moment; when the room changes under a board in
// play (a resized window, a turned phone), the grid and its well are scaled
// to the cells the new room allows, so the tiles, their state and every
// move under way stay as they are.
#include <limits>

#include "engine/Component.h"

class GameGridManager;
class SceneObject;

class BoardFit : public Component {
 public:
  PP_COMPONENT(BoardFit)
  GameGridManager* grid = nullptr;
  SceneObject* area = nullptr;  // the grid's holder, sized to this object's rectangle
  SceneObject* well = nullptr;  // the quiet panel under the tiles

  // The scale the grid and the well are drawn at now (1: as built).
  float Scale() const;
  void Refit();
  void onFrame(float) override { Refit(); }
  // A frame soon when a new board or a new room left the scale behind.
  double SecondsToNextFrame(float) const override;
  void VisitRefs(RefVisitor& v) override;

 private:
  float Wanted() const;
};
