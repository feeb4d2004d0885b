#pragma once
// The small motions of the board: a failed pair's shake, the hint's pulsing
// glow and the fading trail a match leaves along its path.
#include <limits>

#include "engine/Component.h"

class CanvasGroup;

// Shakes its object sideways for a moment, then puts it back where it rested.
class TileShake : public Component {
 public:
  PP_COMPONENT(TileShake)
  float duration = 0.24f;
  float amplitude = 7;  // canvas units at the template's size

  void Play();

 private:
  Routine Shake();
  bool playing_ = false;
  float rest_ = 0;
};

// Pulses the alpha of its canvas group while shown.
class Pulse : public Component {
 public:
  PP_COMPONENT(Pulse)
  CanvasGroup* group = nullptr;
  float period = 0.9f;
  float low = 0.55f;

  void onShown() override { phase_ = 0; }
  void onFrame(float dt) override;
  double SecondsToNextFrame(float) const override;
  void VisitRefs(RefVisitor& v) override;

 private:
  float phase_ = 0;
};

// Fades its canvas group out and removes its object.
class FadeOut : public Component {
 public:
  PP_COMPONENT(FadeOut)
  CanvasGroup* group = nullptr;
  float hold = 0.15f;
  float duration = 0.35f;

  void onStart() override { StartRoutine(Run()); }
  void VisitRefs(RefVisitor& v) override;

 private:
  Routine Run();
};

class GameGridManager;

// Keeps its object (the well under the board) the size of the board that is
// built: the cells and a margin, so a small board does not float in a large
// empty panel.
class BoardFrame : public Component {
 public:
  PP_COMPONENT(BoardFrame)
  GameGridManager* grid = nullptr;
  float margin = 0.35f;  // in cells, on each side

  void onFrame(float dt) override;
  // Follows the board's size, which only changes in frames that run anyway.
  double SecondsToNextFrame(float) const override { return std::numeric_limits<double>::infinity(); }
  void VisitRefs(RefVisitor& v) override;

 private:
  float fittedW_ = 0, fittedH_ = 0;
};
