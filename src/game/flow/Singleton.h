#pragma once
// Base of the components that exist once (the managers). Instance finds the
// component in the scene on first use and again whenever it was destroyed.
#include <memory>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TypeName.h"

template <class T>
class Singleton : public Component {
 public:
  bool isDestroyOnLoad = true;

  static T* Instance() {
    Scene* scene = Scene::CurrentOrNull();
    // Stale when destroyed, or left over from another scene (tests make many).
    if (!instance || instanceAlive_.expired() || !instance->IsAlive() || instance->sceneObject()->scene() != scene) {
      instance = scene ? scene->FindFirstActive<T>() : nullptr;
      instanceAlive_ = instance ? instance->LifeToken() : std::weak_ptr<void>();
    }
    if (!instance) Log::Error(ShortTypeName<T>() + " cannot be found");
    return instance;
  }

  // Of two copies, the one the scene lookup meets first survives.
  void onCreate() override {
    if (Instance() != static_cast<T*>(this)) {
      Destroy(sceneObject());
      return;
    }
    if (!isDestroyOnLoad) sceneObject()->MarkSurvivesSceneChange();
  }

 protected:
  static inline T* instance = nullptr;

 private:
  static inline std::weak_ptr<void> instanceAlive_;
};
