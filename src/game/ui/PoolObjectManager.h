#pragma once
// The pool of flying coins: clones are made only while every coin is in
// flight, and are kept for the whole run. An inactive coin is idle.
#include <memory>
#include <vector>

#include "game/flow/Singleton.h"

class SceneObject;

class PoolObjectManager : public Singleton<PoolObjectManager> {
 public:
  PP_COMPONENT(PoolObjectManager)

  SceneObject* coinTemplate = nullptr;
  std::vector<SceneObject*> coin;

  // An idle coin, or a new clone of the template when none is idle.
  SceneObject* GetCoinFly();

  void VisitRefs(RefVisitor& v) override;

 private:
  // Life of each entry of `coin`, so that a coin that went down with its
  // target is noticed without touching freed memory.
  std::vector<std::weak_ptr<void>> alive_;
};
