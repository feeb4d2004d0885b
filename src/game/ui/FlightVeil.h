#pragma once
// The reward flights (fairies, coins) pass over the board the player is
// reading. Over the board each is drawn faint, so no tile hides under one;
// off the board it comes back to full strength. The change takes a short
// moment either way, never longer than fadeTime.
#include "engine/Component.h"

class CanvasGroup;

// On every object that flies: the group the veil fades (not the one the
// flight's own fade-out uses) and how strongly it shows now.
class VeilTarget : public Component {
 public:
  PP_COMPONENT(VeilTarget)
  CanvasGroup* group = nullptr;
  float alpha = -1;  // below 0: not seen yet, takes its strength at once

  // A pooled coin flies again: it starts afresh.
  void onShown() override { alpha = -1; }
  void VisitRefs(RefVisitor& v) override;
};

class FlightVeil : public Component {
 public:
  PP_COMPONENT(FlightVeil)
  // The area the flights must not hide (the well under the tiles).
  SceneObject* board = nullptr;
  // The holders the flying objects are children of.
  SceneObject* fairyParent = nullptr;
  SceneObject* coinParent = nullptr;
  float overBoardAlpha = 0.3f;
  float fadeTime = 0.12f;

  void onFrame(float dt) override;
  // Due while a veil fades (what flies moves in tweens, which wake the loop).
  double SecondsToNextFrame(float pixelsPerUnit) const override;
  void VisitRefs(RefVisitor& v) override;

 private:
  void VeilChildren(SceneObject* holder, float dt);
  bool Settled(const SceneObject* holder) const;
  // Calls f(veil, target alpha) for each shown flight of `holder` that has a veil.
  template <class F>
  void ForEachVeiled(const SceneObject* holder, F&& f) const;
};
